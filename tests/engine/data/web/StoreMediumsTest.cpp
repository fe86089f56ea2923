// The preference store's guarantees on both of its media: the SQLite file of a desktop or phone
// and the browser's record (here over an in-process storage standing in for localStorage, which,
// like a page reload, outlives the store that wrote to it).
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/web/RecordMedium.h"

namespace engine {
namespace {

// localStorage as a page sees it: values outlive the store; Set can be made to fail like a full quota.
// Two storages over one set of items are two pages (tabs) of one origin.
class MemoryStorage final : public KeyValueStorage {
public:
    // Has to be asked for, because the constructor below would otherwise suppress it. It starts
    // with a new, empty set of items.
    MemoryStorage() = default;
    // Opens a second page on the same items. The map is held by shared_ptr, so it lasts as long as
    // either page does, while the name and the two failure switches belong to each page alone.
    MemoryStorage(const MemoryStorage& page, std::string pageName)
        : shared(page.shared), items(*shared), name(std::move(pageName)) {}
    // FAILED and MISSING are kept apart because a store reacts differently: a missing record may
    // be started anew, an unreadable one must be left alone. `value` is written just for FOUND,
    // `problem` just for FAILED.
    Status Get(const std::string& key, std::string& value, std::string& problem) const override {
        if (failReads) {
            problem = "SecurityError: storage is off";
            return Status::FAILED;
        }
        auto found = items.find(key);
        if (found == items.end()) return Status::MISSING;
        value = found->second;
        return Status::FOUND;
    }
    // A refused write leaves the old value in place, as with a full quota, so a test can compare
    // the record before and after.
    bool Set(const std::string& key, const std::string& value, std::string& problem) override {
        if (failWrites) {
            problem = "QuotaExceededError";
            return false;
        }
        items[key] = value;
        return true;
    }
    // Removing a key that is not there also succeeds, and failWrites has no effect here.
    bool Remove(const std::string& key, std::string&) override {
        items.erase(key);
        return true;
    }
    std::string Name() const override { return name; }

    // Must stay above `items`, which is bound to the map this points at; members are initialised
    // in the order they are declared.
    std::shared_ptr<std::map<std::string, std::string>> shared = std::make_shared<std::map<std::string, std::string>>();
    std::map<std::string, std::string>& items = *shared;
    std::string name = "memory";
    // Both switches can be turned while a store is open, since the tests keep their own pointer to
    // the storage.
    bool failWrites = false;
    bool failReads = false;
};

// One kind of medium: how to open a store on the same place again, damage it, and find what was
// moved aside.
class Medium {
public:
    virtual ~Medium() = default;
    // Makes a new store on the same place at each call, which stands for a restart of the game.
    // The earlier store has to be gone by then, or the new one runs in memory.
    virtual std::unique_ptr<PreferenceStore> Open() = 0;
    // Replaces the whole stored content with `bytes`. Meant to be called while no store is open,
    // so that the next Open finds it.
    virtual void Damage(const std::string& bytes) = 0;
    // The contents of everything moved aside.
    virtual std::vector<std::string> Aside() const = 0;
};

class FileMedium final : public Medium {
public:
    FileMedium() {
        // The process id separates test programs that run at once, and the counter separates the
        // mediums within one of them.
        dir = std::filesystem::temp_directory_path() /
              ("salvo-mediums-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids are reused, so a folder of an earlier run could still be here. The folder is
        // removed and not created again; Damage makes it when it needs it.
        std::filesystem::remove_all(dir);
    }
    ~FileMedium() override { std::filesystem::remove_all(dir); }
    std::unique_ptr<PreferenceStore> Open() override {
        auto store = std::make_unique<PreferenceStore>();
        store->Open(dir.string());
        return store;
    }
    void Damage(const std::string& bytes) override {
        // Damage may come before any store was opened, and then the folder does not exist yet.
        std::filesystem::create_directories(dir);
        std::ofstream(dir / PreferenceStore::FILE_NAME, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::vector<std::string> Aside() const override {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // rfind with position 0 looks at the start of the name alone, so this keeps the files
            // whose names begin with the store's file name plus ".damaged".
            if (name.rfind(std::string(PreferenceStore::FILE_NAME) + ".damaged", 0) != 0) continue;
            // SQLite keeps a write-ahead log or a rollback journal beside its database. If those
            // were moved aside too they are not a second store, and counting them would break the
            // comparison with a single entry.
            if (name.find("-wal") != std::string::npos || name.find("-journal") != std::string::npos) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            found.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return found;
    }

private:
    static inline int counter = 0;
    std::filesystem::path dir;
};

// The medium owns the storage and gives each store a share of it, so the items remain when a store
// is destroyed, as they do across a page reload.
class BrowserMedium final : public Medium {
public:
    std::unique_ptr<PreferenceStore> Open() override {
        auto store = std::make_unique<PreferenceStore>(std::make_unique<RecordMedium>(storage));
        // The name given here is the front part of the record's key, "salvo/prefs", which Damage
        // and the tests below use directly.
        store->Open("salvo");
        return store;
    }
    // Goes straight to the items and past Set, so it works whatever the failure switches say.
    void Damage(const std::string& bytes) override { storage->items["salvo/prefs"] = bytes; }
    std::vector<std::string> Aside() const override {
        std::vector<std::string> found;
        for (const auto& [key, value] : storage->items)
            if (key.rfind("salvo/prefs.damaged.", 0) == 0) found.push_back(value);
        return found;
    }
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
};

// `name` becomes the last part of the test's name, where GoogleTest accepts letters, digits and
// underscores. `make` is a function and not a finished medium, so every test gets a fresh one.
struct MediumKind {
    const char* name;
    std::function<std::unique_ptr<Medium>()> make;
};

class StoreMediums : public ::testing::TestWithParam<MediumKind> {
protected:
    std::unique_ptr<Medium> medium = GetParam().make();
};

TEST_P(StoreMediums, FlushedValuesAndDeletionsOutliveTheStoreUnflushedOnesDoNot) {
    // The length is given because the text holds a NUL, at which a plain C string would end: three
    // odd bytes and the six of " bytes" make 9. The first two are not valid UTF-8, which JSON text
    // cannot carry as they are.
    const std::string notUtf8("\xff\xfe\x00 bytes", 9);
    {
        auto store = medium->Open();
        ASSERT_TRUE(store->IsPersistent());
        store->SetInt("level", 31);
        store->SetInt("lowest", INT_MIN);
        store->SetInt("highest", INT_MAX);
        store->SetString("_data", "{\"money\": 1250, \"name\": \"Ærø ⚓\"}");
        store->SetString("empty", "");
        store->SetString("raw", notUtf8);
        // Flushed first and deleted afterwards, so the deletion itself has to reach the medium; a
        // key that was not yet written would prove nothing.
        store->SetInt("gone", 1);
        ASSERT_TRUE(store->Flush());
        store->DeleteKey("gone");
        store->SetInt("level", 32);
        ASSERT_TRUE(store->Flush());
        store->SetInt("level", 99);  // never flushed: a page closed before the write
        store->SetString("late", "x");
    }
    auto again = medium->Open();
    ASSERT_TRUE(again->IsPersistent());
    EXPECT_EQ(again->GetInt("level"), 32);
    EXPECT_EQ(again->GetInt("lowest"), INT_MIN);
    EXPECT_EQ(again->GetInt("highest"), INT_MAX);
    EXPECT_EQ(again->GetString("_data"), "{\"money\": 1250, \"name\": \"Ærø ⚓\"}");
    // An empty string is a value: the key has to be there, where GetString alone might not tell it
    // from a missing one.
    EXPECT_TRUE(again->HasKey("empty"));
    EXPECT_EQ(again->GetString("raw"), notUtf8);
    EXPECT_FALSE(again->HasKey("gone"));
    EXPECT_FALSE(again->HasKey("late"));
    // Sorted by byte value, which puts the underscore of "_data" before the lower-case letters.
    // "gone" and "late" are absent.
    EXPECT_EQ(again->Keys(), (std::vector<std::string>{"_data", "empty", "highest", "level", "lowest", "raw"}));
}

TEST_P(StoreMediums, ADamagedStoreIsKeptAsideUnchangedAndANewOneStarts) {
    // Starts like a browser record and breaks off inside a string, so it is neither complete JSON
    // nor a SQLite file, and one text damages both mediums.
    const std::string damage = "{\"store\": \"salvo-pref  and not SQLite either";
    medium->Damage(damage);
    // Capture has to begin before Open, since that is when the damage is found and reported.
    LogCapture log;
    {
        auto store = medium->Open();
        ASSERT_TRUE(store->IsPersistent()) << "a damaged store is replaced, not run in memory";
        EXPECT_TRUE(store->Keys().empty());
        EXPECT_TRUE((log.All().find("damaged") != std::string::npos)) << "the move aside is not reported";
        store->SetInt("level", 2);
        ASSERT_TRUE(store->Flush());
    }
    // Exactly one thing was moved aside, with its bytes unchanged.
    EXPECT_EQ(medium->Aside(), std::vector<std::string>{damage});
    // Works because the block above has closed the first store; with that one still open, this
    // store would run in memory and not see the 2.
    EXPECT_EQ(medium->Open()->GetInt("level"), 2);
}

TEST_P(StoreMediums, ASecondStoreOnTheSamePlaceRunsInMemoryAndLeavesTheFirstAlone) {
    auto first = medium->Open();
    first->SetInt("level", 5);
    ASSERT_TRUE(first->Flush());
    auto second = medium->Open();
    EXPECT_FALSE(second->IsPersistent());
    second->SetInt("level", 1);
    // The second store accepts values but has nowhere to put them, and says so by refusing the
    // flush. Its 1 must not replace the 5 the first one wrote.
    EXPECT_FALSE(second->Flush());
    first->SetInt("money", 10);
    EXPECT_TRUE(first->Flush());
    // The second store goes first, then the first. The place has to be free of both before the
    // third can be opened on it and read what was saved.
    second.reset();
    first.reset();
    auto third = medium->Open();
    EXPECT_EQ(third->GetInt("level"), 5);
    EXPECT_EQ(third->GetInt("money"), 10);
}

INSTANTIATE_TEST_SUITE_P(Both, StoreMediums,
                         ::testing::Values(MediumKind{"SqliteFile", [] { return std::make_unique<FileMedium>(); }},
                                           MediumKind{"BrowserRecord",
                                                      [] { return std::make_unique<BrowserMedium>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// What only the browser's record has to handle.
class BrowserRecord : public ::testing::Test {
protected:
    std::shared_ptr<MemoryStorage> storage = std::make_shared<MemoryStorage>();
    // Each call opens a store on the same storage, so a test that wants to see what was saved
    // resets its earlier store first.
    std::unique_ptr<PreferenceStore> Open() {
        auto store = std::make_unique<PreferenceStore>(std::make_unique<RecordMedium>(storage));
        store->Open("salvo");
        return store;
    }
};

TEST_F(BrowserRecord, AWriteTheStorageRefusesStaysForTheNextFlushAndTheRecordKeepsItsLastState) {
    auto store = Open();
    store->SetInt("level", 3);
    ASSERT_TRUE(store->Flush());
    // A copy of the text, to be compared after the refused write.
    const std::string before = storage->items["salvo/prefs"];
    storage->failWrites = true;
    store->SetInt("level", 4);
    LogCapture log;
    EXPECT_FALSE(store->Flush());
    EXPECT_TRUE((log.All().find("QuotaExceededError") != std::string::npos));
    EXPECT_EQ(storage->items["salvo/prefs"], before);
    EXPECT_TRUE(store->HasUnflushedChanges());
    storage->failWrites = false;
    // No value is set in between: the change refused before is still pending, and this flush
    // writes it.
    EXPECT_TRUE(store->Flush());
    store.reset();
    EXPECT_EQ(Open()->GetInt("level"), 4);
}

TEST_F(BrowserRecord, ValuesOfOtherTypesAndRecordsOfANewerGameAreLeftAsTheyAre) {
    // Neither "ratio" nor "big" is a value the store can hold: 0.5 is no whole number, and
    // 4294967296 is 2 to the power of 32, beyond a 32-bit int. Both are reported as foreign, in
    // their JSON text, and not as keys.
    storage->items["salvo/prefs"] =
        R"({"store":"salvo-preferences","version":1,"values":{"ratio":0.5,"big":4294967296,"level":7}})";
    {
        auto store = Open();
        EXPECT_EQ(store->GetInt("level"), 7);
        EXPECT_FALSE(store->HasKey("ratio"));
        EXPECT_EQ(store->ForeignValue("ratio"), "0.5");
        EXPECT_EQ(store->ForeignValue("big"), "4294967296");
        // A change is needed so that the flush rewrites the record; the foreign "ratio" then has
        // to be carried over into the new text.
        store->SetInt("level", 8);
        store->SetInt("big", 1);  // a set replaces the foreign value
        ASSERT_TRUE(store->Flush());
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->ForeignValue("ratio"), "0.5");
    EXPECT_EQ(reopened->GetInt("big"), 1);
    EXPECT_FALSE(reopened->ForeignValue("big"));
    // Closed before the record is replaced by hand, so that the next Open is the only store on it.
    reopened.reset();

    // Version 2 is above the 1 this store writes. Such a record is sound, just not ours to change,
    // so the store runs in memory and does not treat it as damage.
    const std::string newer = R"({"store":"salvo-preferences","version":2,"values":{"level":40}})";
    storage->items["salvo/prefs"] = newer;
    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE((log.All().find("newer") != std::string::npos));
    store->SetInt("level", 1);
    EXPECT_FALSE(store->Flush());
    EXPECT_EQ(storage->items["salvo/prefs"], newer);
    EXPECT_EQ(storage->items.size(), 1u) << "nothing is moved aside";
}

TEST_F(BrowserRecord, StorageThatCannotBeReadRunsInMemoryWithoutTouchingIt) {
    // Not a valid record. If the failed read were taken for damage, this text would be moved
    // aside, and if it were taken for an empty place, it would be overwritten.
    storage->items["salvo/prefs"] = "whatever is there";
    storage->failReads = true;
    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_TRUE((log.All().find("storage is off") != std::string::npos));
    storage->failReads = false;
    EXPECT_EQ(storage->items.size(), 1u);
    EXPECT_EQ(storage->items["salvo/prefs"], "whatever is there");
}

TEST_F(BrowserRecord, AnotherPageNeverHasItsNewerRecordReplacedByAnOlderOne) {
    auto tabA = Open();
    tabA->SetInt("level", 1);
    ASSERT_TRUE(tabA->Flush());
    // A separate storage object with its own name over the same items. That makes it another page
    // and not a second store on one page, so tabB is persistent while tabA is still open.
    auto secondPage = std::make_shared<MemoryStorage>(*storage, "memory of a second tab");
    auto tabB = std::make_unique<PreferenceStore>(std::make_unique<RecordMedium>(secondPage));
    tabB->Open("salvo");
    ASSERT_TRUE(tabB->IsPersistent());
    tabB->SetInt("level", 2);  // a win in the second tab
    ASSERT_TRUE(tabB->Flush());
    const std::string won = storage->items["salvo/prefs"];

    LogCapture log;
    tabA->SetInt("sound", 0);  // the first tab, still on level 1, toggles the sound
    // tabB has written since tabA last did. Writing tabA's state now would bring level 1 back over
    // the 2, so the flush is refused and the sound change stays pending.
    EXPECT_FALSE(tabA->Flush());
    EXPECT_TRUE((log.All().find("newer record") != std::string::npos)) << log.All();
    EXPECT_EQ(storage->items["salvo/prefs"], won);
    EXPECT_TRUE(tabA->HasUnflushedChanges());
    tabB->SetInt("level", 3);
    EXPECT_TRUE(tabB->Flush()) << "the page that wrote last goes on writing";
    tabA.reset();
    tabB.reset();
    // The last write of the second tab is what remains; the first tab's state went with it
    // unsaved.
    EXPECT_EQ(Open()->GetInt("level"), 3);
}

TEST_F(BrowserRecord, RecordsTooDeepTooLargeOrWithANulAreKeptAsideByteForByteBeforeAnythingIsWritten) {
    const std::string record = R"({"store":"salvo-preferences","version":1,"values":{"level":9}})";
    // Opens 10000 arrays inside one another, while deepValue below hides 40 levels inside a record
    // that is otherwise in order. The depth limit has to hold for the values too, not just for the
    // outer text.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    const std::string deepValue = R"({"store":"salvo-preferences","version":1,"values":{"v":)" + std::string(40, '[') +
                                  std::string(40, ']') + "}}";
    // Cuts the two closing braces off the record, adds a padding value as long as the limit and
    // closes it again. The result is well-formed JSON that is too long by the length of everything
    // around the padding.
    const std::string large =
        record.substr(0, record.size() - 2) + R"(,"pad":")" + std::string(RecordMedium::MAX_RECORD_BYTES, 'x') + "\"}}";
    // Code that stopped at the NUL would see a complete record with level 9 and lose the tail
    // without a word.
    const std::string nul = record + std::string(1, '\0') + "tail";  // whole up to the NUL
    for (const std::string& damage : {deep, deepValue, large, nul}) {
        // Drops the copy the previous round moved aside, so that the count of one below belongs to
        // this round.
        storage->items.clear();
        storage->items["salvo/prefs"] = damage;
        LogCapture log;
        auto store = Open();
        ASSERT_TRUE(store->IsPersistent());
        EXPECT_FALSE(store->HasKey("level")) << damage.size();
        EXPECT_TRUE((log.All().find("damaged") != std::string::npos));
        std::vector<std::string> aside;
        for (const auto& [key, value] : storage->items)
            if (key.rfind("salvo/prefs.damaged.", 0) == 0) aside.push_back(value);
        ASSERT_EQ(aside.size(), 1u) << damage.size();
        // Compared as a bool, so a failure prints the two sizes and not the whole texts, which can
        // be very long.
        EXPECT_TRUE(aside[0] == damage) << "kept aside changed: " << aside[0].size() << " of " << damage.size()
                                        << " bytes";
    }
}

TEST(RecordMediumParse, TextThatIsNoRecordOfOursIsDamaged) {
    struct Case {
        const char* text;
        PreferenceMedium::OpenResult expected;
    };
    // "version" must be present and at least 1, and a higher one than ours gives NEWER.
    // "generation" may be missing, but if it is there it must be a number that is not negative: -1
    // and the string "7" are both refused.
    const Case cases[] = {
        {"", PreferenceMedium::OpenResult::DAMAGED},
        {"[1,2]", PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"other-game","version":1,"values":{}})", PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","values":{}})", PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","version":0,"values":{}})", PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","version":1,"values":[]})", PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","version":1,"values":{}})", PreferenceMedium::OpenResult::OPENED},
        {R"({"store":"salvo-preferences","version":3,"values":{}})", PreferenceMedium::OpenResult::NEWER},
        {R"({"store":"salvo-preferences","version":1,"generation":-1,"values":{}})",
         PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","version":1,"generation":"7","values":{}})",
         PreferenceMedium::OpenResult::DAMAGED},
        {R"({"store":"salvo-preferences","version":1,"generation":7,"values":{}})",
         PreferenceMedium::OpenResult::OPENED},
    };
    for (const Case& c : cases) {
        PreferenceContents contents;
        std::string problem;
        EXPECT_EQ(RecordMedium::Parse(c.text, contents, problem), c.expected) << c.text;
        // Any result other than OPENED has to come with a reason, NEWER included.
        if (c.expected != PreferenceMedium::OpenResult::OPENED) {
            EXPECT_FALSE(problem.empty()) << c.text;
        }
    }
}

}  // namespace
}  // namespace engine
