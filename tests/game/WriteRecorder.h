#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/PreferenceMedium.h"
#include "engine/data/PreferenceStore.h"

namespace coretest {

// A preference medium in memory that keeps every write the store makes, one entry a flush: what a
// crash between two flushes would leave on disk is the state after any prefix of them.
class WriteRecorder : public engine::PreferenceMedium {
public:
    using Writes = std::vector<engine::PreferenceChanges>;

    explicit WriteRecorder(std::shared_ptr<Writes> writes) : writes(std::move(writes)) {}

    // A store on a recorder, holding `contents` as if read from disk.
    static std::shared_ptr<engine::PreferenceStore> Store(std::shared_ptr<Writes> writes,
                                                          const engine::PreferenceStore& contents) {
        auto recorder = std::make_unique<WriteRecorder>(std::move(writes));
        for (const std::string& key : contents.Keys())
            if (auto value = contents.Get(key)) recorder->held.values.emplace(key, *value);
        auto store = std::make_shared<engine::PreferenceStore>(std::move(recorder));
        store->Open("recorded");
        return store;
    }

    engine::FolderLock::Result Claim(const std::string&, std::string& where, std::string&) override {
        where = "recorded";
        return engine::FolderLock::Result::ACQUIRED;
    }
    void Release() override { open = false; }
    OpenResult Open(engine::PreferenceContents& contents, std::string&) override {
        contents = held;
        open = true;
        return OpenResult::OPENED;
    }
    bool Create(std::string&) override { return open = true; }
    bool Write(const engine::PreferenceChanges& changes, std::string&) override {
        writes->push_back(changes);
        return true;
    }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    bool HasLeftovers() const override { return false; }
    std::string MoveAside(std::string& problem) override {
        problem = "a recorder keeps nothing aside";
        return {};
    }

private:
    std::shared_ptr<Writes> writes;
    engine::PreferenceContents held;
    bool open = false;
};

}  // namespace coretest
