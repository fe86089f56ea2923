// A store that ran in memory gets its file back at a later flush: what it writes then, what it takes
// from the file, how long each try may wait. The medium here is scripted (what the file holds, whether
// it can be had), so every combination of what this run read, what the file holds by then and what
// this run changed meanwhile is one row; the real file and a real second process are in
// PreferenceStoreTest.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/PreferenceStore.h"

namespace engine {
namespace {

using Value = std::optional<PreferenceValue>;

// The place a scripted medium stands for; it outlives the store, as a file does.
struct Place {
    bool folderBusy = false;
    PreferenceMedium::OpenResult opens = PreferenceMedium::OpenResult::OPENED;
    bool readable = true;  // ReadOnly gives the file when Open cannot
    PreferenceContents file;
    std::vector<int> busyTimeouts;  // the wait set before each Open, in order
    int writes = 0;
};

class ScriptedMedium final : public PreferenceMedium {
public:
    explicit ScriptedMedium(Place& place) : place(place) {}
    FolderLock::Result Claim(const std::string&, std::string& where, std::string&) override {
        where = "scripted";
        return place.folderBusy ? FolderLock::Result::BUSY : FolderLock::Result::ACQUIRED;
    }
    void Release() override { open = false; }
    OpenResult Open(PreferenceContents& contents, std::string& problem) override {
        place.busyTimeouts.push_back(busyTimeout);
        if (place.opens != OpenResult::OPENED) {
            problem = "scripted refusal";
            return place.opens;
        }
        contents = place.file;
        open = true;
        return OpenResult::OPENED;
    }
    OpenResult ReadOnly(PreferenceContents& contents, std::string& problem) override {
        if (!place.readable) return PreferenceMedium::ReadOnly(contents, problem);
        contents = place.file;
        return OpenResult::OPENED;
    }
    // A new file opens, whatever the old one did.
    bool Create(std::string&) override {
        place.file = {};
        place.opens = OpenResult::OPENED;
        return true;
    }
    bool Write(const PreferenceChanges& changes, std::string&) override {
        for (const auto& [key, value] : changes) {
            place.file.foreign.erase(key);
            if (value)
                place.file.values[key] = *value;
            else
                place.file.values.erase(key);
        }
        ++place.writes;
        return true;
    }
    void Close() override { open = false; }
    void SetBusyTimeout(int milliseconds) override { busyTimeout = milliseconds; }
    bool IsOpen() const override { return open; }
    bool HasLeftovers() const override { return false; }
    std::string MoveAside(std::string&) override { return "aside"; }

private:
    Place& place;
    bool open = false;
    int busyTimeout = -1;
};

Value Find(const std::map<std::string, PreferenceValue>& values, const std::string& key) {
    auto found = values.find(key);
    return found == values.end() ? Value() : Value(found->second);
}

std::string Show(const Value& value) {
    if (!value) return "(none)";
    if (const auto* number = std::get_if<std::int32_t>(&*value)) return std::to_string(*number);
    return "\"" + std::get<std::string>(*value) + "\"";
}

class PreferenceRetryTest : public ::testing::Test {
protected:
    void TearDown() override { notices().Clear(PreferenceStore::SAVE_NOTICE); }
    static Notices& notices() { return Notices::Of(EngineContext::Process()); }
    static std::string NoticeText(const std::string& key) {
        for (const Notice& notice : notices().Snapshot())
            if (notice.key == key) return notice.text;
        return "";
    }

    // A store that could not have the file at start-up (it read what the file held, if readable).
    std::unique_ptr<PreferenceStore> StartBlocked() {
        place.opens = PreferenceMedium::OpenResult::FAILED;
        auto store = std::make_unique<PreferenceStore>(std::make_unique<ScriptedMedium>(place));
        EXPECT_FALSE(store->Open("folder"));
        return store;
    }

    Place place;
};

// One key "k": what this run read of it, what the file holds when it comes back, what this run holds
// in memory by then, and whether the owner gave a rule (stored * 10 + ours, so its use shows).
TEST_F(PreferenceRetryTest, TheFirstFlushThatGetsTheFileWritesWhatNoOneElseChangedAndKeepsWhatTheFileGained) {
    const struct {
        const char* name;
        Value read, stored, ours;
        bool rule;
        Value written, held;  // in the file and in memory after the flush
        bool taken;           // the store's values changed from the file (Revision moved)
    } cases[] = {
        {"changed only here", 1, 1, 2, false, 2, 2, false},
        {"changed only here, with a rule", 1, 1, 2, true, 2, 2, false},
        {"changed only in the file", 1, 3, 1, false, 3, 3, true},
        {"changed on both sides, no rule: the file's kept", 1, 3, 2, false, 3, 3, true},
        {"changed on both sides, the rule decides", 1, 3, 2, true, 32, 32, true},
        {"read nothing, the file holds it, set here: the rule decides", {}, 3, 2, true, 32, 32, true},
        {"read nothing, the file holds it, never set here", {}, 3, {}, true, 3, 3, true},
        {"new here, not in the file", {}, {}, 5, false, 5, 5, false},
        {"the file lost it: this run's value is written back", 1, {}, 1, false, 1, 1, false},
        {"the file lost it, changed here", 1, {}, 4, false, 4, 4, false},
        {"deleted here, the file as read", 1, 1, {}, false, {}, {}, false},
        {"deleted here, changed in the file: the file's kept", 1, 3, {}, false, 3, 3, true},
        {"text changed on both sides, no rule", PreferenceValue("a"), PreferenceValue("b"), PreferenceValue("c"), false,
         PreferenceValue("b"), PreferenceValue("b"), true},
        {"the file holds the same change as this run", 1, 2, 2, true, 2, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        place = {};
        if (c.read) place.file.values["k"] = *c.read;
        place.file.values["other"] = 9;
        auto store = StartBlocked();
        ASSERT_EQ(Show(store->Get("k")), Show(c.read)) << "the run starts from what it read";
        if (c.rule)
            store->SetMergeRule("k", [](const Value&, const PreferenceValue& stored, const Value& ours) {
                return PreferenceValue(std::get<std::int32_t>(stored) * 10 + std::get<std::int32_t>(*ours));
            });
        if (c.ours != c.read) {
            if (!c.ours)
                store->DeleteKey("k");
            else if (const auto* text = std::get_if<std::string>(&*c.ours))
                store->SetString("k", *text);
            else
                store->SetInt("k", std::get<std::int32_t>(*c.ours));
        }
        EXPECT_FALSE(store->Flush()) << "the file is still refused";
        EXPECT_EQ(place.writes, 0);

        if (c.stored)
            place.file.values["k"] = *c.stored;
        else
            place.file.values.erase("k");
        place.opens = PreferenceMedium::OpenResult::OPENED;
        const int revision = store->Revision();
        ASSERT_TRUE(store->Flush());
        EXPECT_TRUE(store->IsPersistent());
        EXPECT_EQ(Show(Find(place.file.values, "k")), Show(c.written));
        EXPECT_EQ(Show(store->Get("k")), Show(c.held));
        EXPECT_EQ(Show(Find(place.file.values, "other")), "9") << "a key no one changed is left alone";
        EXPECT_EQ(store->Revision() != revision, c.taken);
        EXPECT_FALSE(store->HasUnflushedChanges());
    }
}

TEST_F(PreferenceRetryTest, EveryTryWaitsOnlyBrieflyWhileTheStartUpWaitsLonger) {
    auto store = StartBlocked();
    store->SetInt("k", 1);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->Flush());
    place.opens = PreferenceMedium::OpenResult::OPENED;
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(place.busyTimeouts,
              (std::vector<int>{PreferenceDatabase::BUSY_TIMEOUT_MS, PreferenceStore::RETRY_BUSY_TIMEOUT_MS,
                                PreferenceStore::RETRY_BUSY_TIMEOUT_MS, PreferenceStore::RETRY_BUSY_TIMEOUT_MS}));
    store->SetInt("k", 2);
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(place.busyTimeouts.size(), 4u) << "an open store writes without opening again";
}

// The player is told while nothing can be saved and the notice goes with the first save that lands;
// the changes of the time in between are in that save.
TEST_F(PreferenceRetryTest, TheNoticeStaysUntilASaveLandsWithEverythingPlayedMeanwhile) {
    const struct {
        const char* name;
        bool folderBusy;  // another game holds the folder: nothing is read
        bool readable;
    } starts[] = {
        {"the folder is busy", true, false},
        {"the file cannot be opened but is read", false, true},
        {"the file can be neither opened nor read", false, false},
    };
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        place = {};
        place.file.values["level"] = 4;
        place.folderBusy = s.folderBusy;
        place.readable = s.readable;
        auto store = StartBlocked();
        EXPECT_EQ(store->GetInt("level"), s.readable ? 4 : 0);
        EXPECT_TRUE(notices().Has(PreferenceStore::SAVE_NOTICE));
        store->SetInt("coins", 150);
        EXPECT_FALSE(store->Flush());
        store->SetInt("coins", 250);
        EXPECT_FALSE(store->Flush());
        EXPECT_TRUE(notices().Has(PreferenceStore::SAVE_NOTICE)) << "still told while the file is refused";

        place.folderBusy = false;
        place.opens = PreferenceMedium::OpenResult::OPENED;
        LogCapture log;
        EXPECT_TRUE(store->Flush());
        EXPECT_FALSE(notices().Has(PreferenceStore::SAVE_NOTICE));
        EXPECT_EQ(place.writes, 1) << "everything in one write";
        EXPECT_EQ(Show(Find(place.file.values, "coins")), "250");
        EXPECT_EQ(Show(Find(place.file.values, "level")), "4") << "what the run never read is kept";
        EXPECT_EQ(store->GetInt("level"), 4) << "and now shows";
        EXPECT_EQ(log.Count(LogLevel::ERROR), 0) << log.All();
    }
}

// What may never be written over, and what cannot pass by itself, is not tried again.
TEST_F(PreferenceRetryTest, ANewerStoreFoundAtATryIsLeftAloneAndNotTriedAgain) {
    auto store = StartBlocked();
    store->SetInt("k", 1);
    place.opens = PreferenceMedium::OpenResult::NEWER;
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(NoticeText(PreferenceStore::SAVE_NOTICE), PreferenceStore::NEWER_NOTICE_TEXT);
    place.opens = PreferenceMedium::OpenResult::OPENED;
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(place.writes, 0);
    EXPECT_EQ(place.busyTimeouts.size(), 2u) << "the start-up and the one try that found the newer store";

    PreferenceStore noFolder(std::make_unique<ScriptedMedium>(place));
    EXPECT_FALSE(noFolder.Open(""));
    noFolder.SetInt("k", 1);
    EXPECT_FALSE(noFolder.Flush());
    EXPECT_EQ(place.busyTimeouts.size(), 2u) << "a store without a folder never tries";
}

TEST_F(PreferenceRetryTest, ADamagedFileFoundAtATryIsKeptAsideAndTheRunIsSavedToANewOne) {
    auto store = StartBlocked();
    store->SetInt("k", 7);
    EXPECT_FALSE(store->Flush());
    place.opens = PreferenceMedium::OpenResult::DAMAGED;
    place.file.values["junk"] = 1;
    EXPECT_TRUE(store->Flush());
    EXPECT_TRUE(notices().Has(PreferenceStore::DAMAGED_NOTICE));
    EXPECT_FALSE(notices().Has(PreferenceStore::SAVE_NOTICE));
    EXPECT_EQ(Show(Find(place.file.values, "k")), "7");
    EXPECT_EQ(Show(Find(place.file.values, "junk")), "(none)") << "the damaged file was replaced, not merged";
    notices().Clear(PreferenceStore::DAMAGED_NOTICE);
}

}  // namespace
}  // namespace engine
