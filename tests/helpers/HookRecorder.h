#pragma once
// A behaviour that notes, under its label, each hook that reaches it, for the core tests that check
// who hears what and in which order (trigger enters, named messages).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace helpers {

using Journal = std::vector<std::string>;

class HookRecorder : public engine::Behaviour {
    SALVO_COMPONENT(HookRecorder)
public:
    HookRecorder() = default;
    HookRecorder(Journal* journal, std::string label, std::vector<std::string> messages = {})
        : journal(journal), label(std::move(label)), messages(std::move(messages)) {}

    Journal* journal = nullptr;
    std::string label;
    // Names of the messages it listens to (registered in Awake); each one heard notes "<label>:<name>".
    std::vector<std::string> messages;
    // Runs after an enter is noted, so a test can act from inside the hook.
    std::function<void(engine::Object& other)> onEnter;

    void Awake() override {
        for (const std::string& name : messages) RegisterMessage(name, [this, name] { Note(label + ":" + name); });
    }
    // "<label><-<other object's name>".
    void OnTriggerEnter(engine::Object& other) override {
        Note(label + "<-" + other.name);
        if (onEnter) onEnter(other);
    }

private:
    void Note(const std::string& entry) {
        if (journal) journal->push_back(entry);
    }
};

}  // namespace helpers
