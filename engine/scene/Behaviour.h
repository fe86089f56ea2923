#pragma once
#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {

// A component with lifecycle hooks, called by the engine in the order written in
// docs/ARCHITECTURE.md: Awake once at first activation, OnEnable/OnDisable on every activation
// change, Start before the first Update, Update and LateUpdate every frame, OnTriggerEnter when a
// trigger volume meets another, OnDestroy when the object really goes away.
class Behaviour : public Component {
public:
    std::uint32_t Kinds() const override { return Component::Kinds() | KIND_BEHAVIOUR; }
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions mark the behaviour as having no such hook, so the frame passes skip it
    // from then on: an override must not call them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnTriggerEnter(Object& /*other*/) {}
    virtual void OnDestroy() {}

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, not being destroyed.
    bool IsActiveAndEnabled() const { return activeAndEnabled; }

    // Routines belong to this behaviour's object: they stop when it is destroyed or deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Named messages: registered once (usually in Awake or the constructor), called by SendMessage.
    // The receiver is kept as given, not wrapped in a second std::function: one that std::function
    // keeps in place (a lambda holding `this`) costs no allocation of its own when a behaviour first
    // wakes in play (a node's vessels, a pooled shell's first use).
    template <class F, std::enable_if_t<std::is_invocable_v<F&>, int> = 0>
    void RegisterMessage(const std::string& name, F receiver);
    template <class Arg, class F>
    void RegisterMessage(const std::string& name, F receiver);
    // Returns whether a receiver of that name exists; calls it with `arg` (or none).
    bool ReceiveMessage(const std::string& name, const std::any* arg);

protected:
    Behaviour() = default;
    // A copy keeps the settings (enabled) but none of the live state: message receivers are
    // registered again by the copy's own Awake.
    Behaviour(const Behaviour& other) : Component(other), enabled(other.enabled) {}

private:
    friend class Scene;
    friend class Object;
    struct Receiver {
        std::string name;
        const std::type_info* argType = nullptr;  // none: takes no argument
        std::function<void(const std::any*)> call;
    };
    // One allocation for a behaviour's few receivers, not one for each as the list grows.
    void ReserveReceivers() {
        if (receivers.capacity() == 0) receivers.reserve(RESERVED_RECEIVERS);
    }
    static constexpr std::size_t RESERVED_RECEIVERS = 4;
    std::vector<Receiver> receivers;
    bool enabled = true;
    bool activeAndEnabled = false;
    bool awoken = false;
    bool started = false;
    bool startQueued = false;
    // activeAndEnabled, started and not being destroyed: the one flag the update passes read.
    bool updatable = false;
    bool hasUpdate = true;
    bool hasLateUpdate = true;
    int updateSlot = -1;
    int lateUpdateSlot = -1;
};

template <class F, std::enable_if_t<std::is_invocable_v<F&>, int>>
void Behaviour::RegisterMessage(const std::string& name, F receiver) {
    ReserveReceivers();
    receivers.push_back({name, nullptr, [fn = std::move(receiver)](const std::any*) mutable { fn(); }});
}

template <class Arg, class F>
void Behaviour::RegisterMessage(const std::string& name, F receiver) {
    using Plain = std::decay_t<Arg>;
    ReserveReceivers();
    receivers.push_back({name, &typeid(Plain),
                         [fn = std::move(receiver)](const std::any* arg) mutable { fn(*std::any_cast<Plain>(arg)); }});
}

}  // namespace engine
