/*
 * Checks how the player's progress is kept in the preference store: one JSON text under
 * UserData::KEY, and an integer flag for each hull and gun set. Most tests put a text into the
 * store of a CoreTestWorld, place a GameManager, and run Preload, which reads the record; they
 * then compare the game's getters with the stored text. Damage is recognised by the copy kept
 * under another key, by the warnings in a LogCapture and by the notice. Restarts are played by
 * opening the same folder again once the first store has closed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceExt.h"
#include "game/core/UserData.h"

using namespace game;

using coretest::CoreTestWorld;
using coretest::TempFolder;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Holds the thirteen keys in the order they are saved, because some tests compare the whole text.
// The options are missing since they are written only after being set. "sound" has to stay first:
// another test cuts off the first 14 characters, {"sound":true, with its comma, and puts its own
// start in front.
const char* const DEFAULT_RECORD =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
    R"("totalWeapon":0,"level":1,"money":100,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";

std::int64_t UnixNow() {
    using namespace std::chrono;
    // Whole seconds, the unit of the number at the end of a damaged copy's key.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Loads the record and finds the key the damaged text was kept under (searching the seconds the
// load may have taken).
std::optional<std::string> LoadAndFindBackup(engine::PreferenceStore& store, UserData& out) {
    // The load may cross into the next second, so the time is taken on both sides and each second
    // between them is tried. If the load starts at 100 and ends at 101, both keys are looked up.
    const std::int64_t before = UnixNow();
    out = UserData::Load();
    const std::int64_t after = UnixNow();
    for (std::int64_t t = before; t <= after; ++t) {
        std::string key = UserData::DAMAGED_KEY_PREFIX + std::to_string(t);
        if (store.HasKey(key)) return key;
    }
    // No copy was made, which is what the tests of sound records expect.
    return std::nullopt;
}

TEST(SavedRecord, FirstRunTakesTheDefaultsAndWritesNothing) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    EXPECT_EQ(game.Level(), 1);
    EXPECT_EQ(game.Money(), 100);
    EXPECT_EQ(game.UpgradeWeapon(), 1);
    EXPECT_EQ(game.UpgradeDefense(), 1);
    EXPECT_EQ(game.UpgradeReload(), 1);
    EXPECT_TRUE(game.Sound());
    EXPECT_TRUE(game.Vibrate());
    EXPECT_TRUE(game.BGM());
    EXPECT_TRUE(game.Tutorial());
    EXPECT_EQ(game.SkinUsed(), 0);
    EXPECT_EQ(game.WeaponUsed(), 0);
    EXPECT_EQ(game.TotalSkin(), 0);
    EXPECT_EQ(game.TotalWeapon(), 0);
    EXPECT_EQ(game.skinBought, (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(game.weaponBought, (std::vector<bool>{true, false, false}));
    // The defaults live in memory only until something is saved, so a run that changes nothing
    // leaves no record behind.
    EXPECT_FALSE(world.Preferences().HasKey(UserData::KEY));
}

TEST(SavedRecord, SettingMoneyStoresTheWholeRecordAsCompactJson) {
    TempFolder data;
    // Needs a real folder, as the test goes on to require a persistent store and a finished flush.
    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    ASSERT_TRUE(world.Preferences().IsPersistent());
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    game.SetMoney(250);
    std::string expected = DEFAULT_RECORD;
    // The 11 characters replaced are exactly "money":100 with its quotes. Comparing the whole
    // string also fixes the order of the keys and the absence of spaces.
    expected.replace(expected.find("\"money\":100"), 11, "\"money\":250");
    EXPECT_EQ(world.Preferences().GetString(UserData::KEY), expected);
    EXPECT_FALSE(world.Preferences().HasUnflushedChanges()) << "a property write flushes at once";
}

// Each property writes its own stored key, and only that one.
TEST(SavedRecord, EveryPropertyWritesItsOwnKey) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    struct Case {
        const char* key;
        std::function<void()> set;
        nlohmann::json value;
        std::function<nlohmann::json()> get;
    };
    // The rows act on one game in turn, so each starts from the record the row before it left. Two
    // setters do not match their keys by name: SetUpgradeWeapon writes upgradeIncome and
    // SetUpgradeDefense writes upgradeHP. Money may be negative here and is stored as given.
    const Case cases[] = {
        {"sound", [&] { game.SetSound(false); }, false, [&] { return game.Sound(); }},
        {"vibrate", [&] { game.SetVibrate(false); }, false, [&] { return game.Vibrate(); }},
        {"BGM", [&] { game.SetBGM(false); }, false, [&] { return game.BGM(); }},
        {"tutorial", [&] { game.SetTutorial(false); }, false, [&] { return game.Tutorial(); }},
        {"skinUsed", [&] { game.SetSkinUsed(4); }, 4, [&] { return game.SkinUsed(); }},
        {"weaponUsed", [&] { game.SetWeaponUsed(2); }, 2, [&] { return game.WeaponUsed(); }},
        {"totalSkin", [&] { game.SetTotalSkin(3); }, 3, [&] { return game.TotalSkin(); }},
        {"totalWeapon", [&] { game.SetTotalWeapon(1); }, 1, [&] { return game.TotalWeapon(); }},
        {"level", [&] { game.SetLevel(57); }, 57, [&] { return game.Level(); }},
        {"money", [&] { game.SetMoney(-5); }, -5, [&] { return game.Money(); }},
        {"upgradeIncome", [&] { game.SetUpgradeWeapon(6); }, 6, [&] { return game.UpgradeWeapon(); }},
        {"upgradeHP", [&] { game.SetUpgradeDefense(7); }, 7, [&] { return game.UpgradeDefense(); }},
        {"upgradeReload", [&] { game.SetUpgradeReload(8); }, 8, [&] { return game.UpgradeReload(); }},
    };
    for (const auto& c : cases) {
        // Nothing is stored before the first row has run, so the default record stands in for it.
        nlohmann::json before = nlohmann::json::parse(world.Preferences().GetString(UserData::KEY, DEFAULT_RECORD));
        c.set();
        nlohmann::json after = nlohmann::json::parse(world.Preferences().GetString(UserData::KEY));
        EXPECT_EQ(after[c.key], c.value) << c.key;
        EXPECT_EQ(c.get(), c.value) << c.key;
        // Makes the one allowed change to the old record; comparing the whole of both then catches
        // a setter that touched a second key.
        before[c.key] = c.value;
        EXPECT_EQ(after, before) << c.key << " changed another key";
    }
}

TEST(SavedRecord, StoredRecordLoadsBackEqual) {
    CoreTestWorld world;
    UserData written;
    written.sound = false;
    written.tutorial = false;
    written.skinUsed = 5;
    written.weaponUsed = 2;
    written.totalSkin = 5;
    written.totalWeapon = 2;
    written.level = 1234;
    written.money = std::numeric_limits<int>::max();
    written.upgradeIncome = 9;
    written.upgradeHP = 11;
    written.upgradeReload = 3;
    written.Save();
    LogCapture log;
    // Load is called without the lists of owned looks, so hull 5 is accepted although no flag in
    // the store says it was bought.
    EXPECT_EQ(UserData::Load(), written);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

TEST(SavedRecord, SkinFlagsAreSavedUnderTheirIndex) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    // Changes the game's own list; SaveSkinBought is what brings it to the store.
    game.skinBought[3] = true;
    game.SaveSkinBought();
    const int expected[] = {1, 0, 0, 1, 0, 0};
    // The fallback of -1 tells a flag that was not written from one stored as 0, since unowned
    // hulls must be written as well.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(world.Preferences().GetInt("SaveSkinBought" + std::to_string(i), -1), expected[i]) << i;
    game.weaponBought[2] = true;
    game.SaveWeaponBought();
    const int weapons[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.Preferences().GetInt("SaveWeaponBought" + std::to_string(i), -1), weapons[i]) << i;
}

TEST(SavedRecord, FlagsLoadOnlyExactOnesAndKeepTheirStartForMissingKeys) {
    CoreTestWorld world;
    auto& store = world.Preferences();
    store.SetInt("SaveSkinBought0", 0);  // even the skin every player owns reads as stored
    store.SetInt("SaveSkinBought2", 2);
    store.SetInt("SaveSkinBought4", 1);
    store.SetString("SaveSkinBought5", "1");
    store.SetInt("SaveWeaponBought1", 1);
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    // Hull 0 is stored as 0 and so is lost, 2 holds the number 2, 5 holds a text, and only hull 4
    // holds the integer 1. Hulls 1 and 3 have no key and keep their false start, as gun set 0
    // below keeps its true one.
    EXPECT_EQ(game.skinBought, (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(game.weaponBought, (std::vector<bool>{true, true, false}));
}

struct DamagedCase {
    // Also becomes the name of the generated test, so two rows must not share it.
    const char* name;
    std::string text;
    // Gets a default UserData and changes only what the load should have saved from the damage; an
    // empty function means plain defaults.
    std::function<void(UserData&)> expect;  // the defaults with what could be read
    int warnings = 1;                       // one for the damage, or one per repair
    // When given, "_data" is then rewritten in the file as this SQL value (a row of another type),
    // and the copy is expected to hold `kept`.
    const char* sqlValue = nullptr;
    // The copy's text when it differs from `text`; null means that the copy equals the stored
    // text.
    const char* kept = nullptr;
};

// The default record with one stored value replaced (in `base`, the default record unless given).
std::string RecordWith(const std::string& key, const std::string& value, std::string text = DEFAULT_RECORD) {
    const std::string from = "\"" + key + "\":";
    std::size_t at = text.find(from) + from.size();
    std::size_t end = text.find_first_of(",}", at);
    return text.replace(at, end - at, value);
}

// Skin and gun set 0 owned, as on a first run.
const std::vector<bool> FIRST_SKINS = {true, false, false, false, false, false};
const std::vector<bool> FIRST_WEAPONS = {true, false, false};

// Writes "_data" to the store file in `dir` as the case says, as a damaged device would hold it.
void SeedRecord(const TempFolder& dir, const DamagedCase& c) {
    {
        // The block closes the store before SQLite opens the same file below.
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.Path().string()));
        store.SetString(UserData::KEY, c.text);
        ASSERT_TRUE(store.Flush());
    }
    if (!c.sqlValue) return;
    const std::string file = (dir.Path() / engine::PreferenceStore::FILE_NAME).string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The store's SetString writes text, so a number or a blob has to be put in by SQL. The key is
    // spelled out and must match UserData::KEY; otherwise the update changes no row, still returns
    // SQLITE_OK, and the test would run on the undamaged record.
    const std::string sql = "UPDATE prefs SET value = " + std::string(c.sqlValue) + " WHERE key = '_data'";
    // EXPECT and not ASSERT, so that the database is closed even when the statement fails.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class DamagedRecord : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, IsKeptAsideAndWhatCanBeReadIsUsed) {
    const DamagedCase& c = GetParam();
    // What the copy under the backup key must hold, both right after the load and after the store
    // has been reopened.
    const std::string kept = c.kept ? c.kept : c.text;
    TempFolder data;
    SeedRecord(data, c);
    std::string backupKey;
    {
        CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
        LogCapture log;
        GameManager& game = world.PlaceGameManager();
        const std::int64_t before = UnixNow();
        // Passing the first-run lists lets Load judge the looks in use: with only entry 0 owned,
        // skinUsed 4 goes back to 0. Without the lists the same number would stand.
        UserData loaded = UserData::Load(FIRST_SKINS, FIRST_WEAPONS);
        std::optional<std::string> found;
        // Asks for the time again on each turn, so a load that ran into the next second is still
        // covered; the search ends at the first key found.
        for (std::int64_t t = before; t <= UnixNow() && !found; ++t)
            if (world.Preferences().HasKey(UserData::DAMAGED_KEY_PREFIX + std::to_string(t)))
                found = UserData::DAMAGED_KEY_PREFIX + std::to_string(t);
        ASSERT_TRUE(found) << "the damaged value is kept\n" << log.All();
        backupKey = *found;
        EXPECT_EQ(world.Preferences().GetString(backupKey), kept);
        EXPECT_EQ(log.Count(LogLevel::WARNING), c.warnings) << log.All();
        // Counts again with the backup key as a filter. Equal counts mean that each warning names
        // the place where the copy is kept.
        EXPECT_EQ(log.Count(LogLevel::WARNING, backupKey), c.warnings) << log.All();
        UserData expected;
        c.expect(expected);
        EXPECT_EQ(loaded, expected);
        const std::vector<engine::Notice> shown = engine::Notices::Current().Snapshot();
        // One notice even for the rows that log two warnings.
        ASSERT_EQ(shown.size(), 1u) << "the player is told once";
        EXPECT_EQ(shown[0].key, UserData::DAMAGED_NOTICE);
        // The level and the coins in the notice are those after the repair, not the damaged ones.
        EXPECT_EQ(shown[0].text, "Saved progress was damaged and kept aside. Restored: level " +
                                     std::to_string(expected.level) + ", " + std::to_string(expected.money) + " coins");

        UserData reread;
        std::string problem;
        // Load itself has already written the repaired record back, before the game saves
        // anything.
        EXPECT_TRUE(UserData::FromJson(world.Preferences().GetString(UserData::KEY), reread, problem))
            << "\"_data\" holds a sound record again: " << problem;
        EXPECT_EQ(reread, expected);

        // The game runs on with it: preload, a stage, a property write.
        ASSERT_TRUE(world.Preload(game));
        EXPECT_EQ(game.Level(), expected.level);
        EXPECT_EQ(game.SkinUsed(), expected.skinUsed);
        // Any property write saves; a fixed value keeps the saturated rows clear of overflow.
        game.SetMoney(7);
        EXPECT_EQ(world.Preferences().GetString(backupKey), kept) << "a save leaves the copy alone";
        EXPECT_EQ(log.Count(LogLevel::WARNING, "damaged"), c.warnings) << "the copy is made once\n" << log.All();
    }
    engine::PreferenceStore reopened;
    // Works only after the block above has closed the world's store on the same folder.
    ASSERT_TRUE(reopened.Open(data.Path().string()));
    EXPECT_EQ(reopened.GetString(backupKey), kept) << "the copy is on disk";
}

// A value that cannot be read falls back to its default and spares the others, so money [] beside
// level 42 gives money 100 and level 42. Whole numbers beyond an int stop at its end: 99999999999
// becomes 2147483647. Unreadable values share one warning, as with two wrong types in one record,
// while each value that can be read but is not allowed has its own. Two upgrades below 1 therefore
// give two warnings, and one unreadable sound with level 0 gives two as well.
INSTANTIATE_TEST_SUITE_P(
    SavedRecord, DamagedRecord,
    testing::Values(
        DamagedCase{"NotJson", R"({"level":9,"money":)", [](UserData&) {}},
        DamagedCase{"CutShort", "{", [](UserData&) {}}, DamagedCase{"NotAnObject", "[1,2,3]", [](UserData&) {}},
        DamagedCase{"PlainNumber", "17", [](UserData&) {}},
        DamagedCase{"WrongTypes", RecordWith("sound", "\"no\"", RecordWith("money", "\"lots\"")), [](UserData&) {}},
        DamagedCase{"IntAsBool", RecordWith("level", "true"), [](UserData&) {}},
        DamagedCase{"TwoForBool", RecordWith("vibrate", "2"), [](UserData&) {}},
        DamagedCase{"FractionForInt", RecordWith("money", "12.5"), [](UserData&) {}},
        DamagedCase{"MoneyBeyondIntSaturates", RecordWith("money", "99999999999"),
                    [](UserData& r) { r.money = std::numeric_limits<int>::max(); }},
        DamagedCase{"NegativeBeyondIntSaturates", RecordWith("money", "-1e12"),
                    [](UserData& r) { r.money = std::numeric_limits<int>::min(); }},
        DamagedCase{"NullValue", RecordWith("level", "null"), [](UserData&) {}},
        DamagedCase{"OneWrongOthersKept", RecordWith("money", "[]", RecordWith("level", "42")),
                    [](UserData& r) { r.level = 42; }},
        DamagedCase{"MissingKeys", R"({"level":12,"money":300,"sound":false})",
                    [](UserData& r) {
                        // Three of the thirteen keys are present and are kept; the missing ones
                        // take their defaults and count as damage.
                        r.level = 12;
                        r.money = 300;
                        r.sound = false;
                    }},
        DamagedCase{"StoredAsInteger", DEFAULT_RECORD, [](UserData&) {}, 1, "17", "17"},
        DamagedCase{"StoredAsReal", DEFAULT_RECORD, [](UserData&) {}, 1, "17.5", "17.5"},
        DamagedCase{"StoredAsBlob", DEFAULT_RECORD, [](UserData&) {}, 1, "x'7b7d'", "X'7B7D'"},
        DamagedCase{"StoredAsHugeInteger", DEFAULT_RECORD, [](UserData&) {}, 1, "4294967296", "4294967296"},
        DamagedCase{"LevelZeroPlaysAsOne", RecordWith("level", "0"), [](UserData&) {}},
        DamagedCase{"NegativeLevelPlaysAsOne", RecordWith("level", "-40", RecordWith("money", "7")),
                    [](UserData& r) { r.money = 7; }},
        DamagedCase{"UpgradesBelowOne", RecordWith("upgradeHP", "0", RecordWith("upgradeIncome", "-3")),
                    [](UserData&) {}, 2},
        DamagedCase{"NegativeCount", RecordWith("totalSkin", "-1"), [](UserData&) {}},
        DamagedCase{"SkinNotOwned", RecordWith("skinUsed", "4", RecordWith("level", "6")),
                    [](UserData& r) { r.level = 6; }},
        DamagedCase{"SkinBeyondTheShop", RecordWith("skinUsed", "6"), [](UserData&) {}},
        DamagedCase{"NegativeWeapon", RecordWith("weaponUsed", "-1"), [](UserData&) {}},
        DamagedCase{"DamagedAndRepaired", RecordWith("sound", "\"x\"", RecordWith("level", "0")), [](UserData&) {}, 2}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
        // GoogleTest does not accept spaces or punctuation in these names, so only letters and
        // digits are kept. Names that differ in nothing else would clash.
        std::string name;
        for (char ch : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

// Values a hand or an older tool may write, and keys of a newer version: read as meant, no copy.
TEST(SavedRecord, NearMissesAndUnknownKeysAreReadWithoutACopy) {
    // The line against damage is whether the value fits exactly: 17.0 is 17 and 2.5e3 is 2500,
    // while the 12.5 in the table above is refused. For a bool 0 and 1 are read and 2 is damage. A
    // tutorial of 1 is true, the default, so that row expects only sound to change.
    const struct {
        const char* name;
        std::string text;
        std::function<void(UserData&)> expect;
    } cases[] = {
        {"level as a real", RecordWith("level", "17.0"), [](UserData& r) { r.level = 17; }},
        {"money with an exponent", RecordWith("money", "2.5e3"), [](UserData& r) { r.money = 2500; }},
        {"0 and 1 for bools", RecordWith("sound", "0", RecordWith("tutorial", "1")),
         [](UserData& r) { r.sound = false; }},
        {"the largest int", RecordWith("level", "2147483647"),
         [](UserData& r) { r.level = std::numeric_limits<int>::max(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTestWorld world;
        world.Preferences().SetString(UserData::KEY, c.text);
        LogCapture log;
        UserData loaded;
        EXPECT_FALSE(LoadAndFindBackup(world.Preferences(), loaded));
        UserData expected;
        c.expect(expected);
        EXPECT_EQ(loaded, expected);
        EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
    }
}

TEST(SavedRecord, KeysOfANewerVersionStayInTheRecord) {
    TempFolder data;
    // Puts two unknown keys, one of them nested, before and after a changed sound; the default
    // record follows from its second key on.
    const std::string newer =
        R"({"gems":5,"sound":false,"pet":{"name":"Rex","age":[1,2]},)" + std::string(DEFAULT_RECORD).substr(14);
    {
        CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
        world.Preferences().SetString(UserData::KEY, newer);
        world.Preferences().Flush();
        LogCapture log;
        GameManager& game = world.PlaceGameManager();
        ASSERT_TRUE(world.Preload(game));
        EXPECT_FALSE(game.Sound());
        // Forces a save, which is the moment when keys the game does not know could be lost.
        game.SetMoney(321);
        EXPECT_EQ(log.Count(LogLevel::WARNING, "saved record"), 0) << log.All();
    }
    engine::PreferenceStore store;
    ASSERT_TRUE(store.Open(data.Path().string()));
    nlohmann::json saved = nlohmann::json::parse(store.GetString(UserData::KEY));
    EXPECT_EQ(saved["money"], 321);
    EXPECT_EQ(saved["gems"], 5);
    EXPECT_EQ(saved["pet"], nlohmann::json::parse(R"({"name":"Rex","age":[1,2]})"));
    // The thirteen known keys plus gems and pet; a fifteenth key too many or too few means that a
    // save added or dropped something.
    EXPECT_EQ(saved.size(), 15u);
}

TEST(SavedRecord, AnOwnedSkinAndGunSetInUseAreKept) {
    CoreTestWorld world;
    // The counterpart of the SkinNotOwned row: the same skinUsed 4 stands here because its flag is
    // in the store when Preload judges the record.
    world.Preferences().SetString(UserData::KEY, RecordWith("skinUsed", "4", RecordWith("weaponUsed", "2")));
    world.Preferences().SetInt("SaveSkinBought4", 1);
    world.Preferences().SetInt("SaveWeaponBought2", 1);
    LogCapture log;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    EXPECT_EQ(game.SkinUsed(), 4);
    EXPECT_EQ(game.WeaponUsed(), 2);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "saved record"), 0) << log.All();
}

// At the top of the range the level, the win bonus and the money stop; they never wrap negative.
TEST(SavedRecord, CountersAndMoneySaturateAtTheTop) {
    constexpr int TOP = std::numeric_limits<int>::max();
    // Level 40000000 gives 200 + 50 * 4000000 = 200000200, still well inside an int. At 999999999
    // the bonus is already held at 2147483647.
    EXPECT_EQ(GameManager::WinBonus(TOP), TOP);
    EXPECT_EQ(GameManager::WinBonus(999999999), TOP);
    EXPECT_EQ(GameManager::WinBonus(40000000), 200 + 50 * 4000000);
    const struct {
        int level, tempMoney, bonusMoney, levelAfter;
    } wins[] = {{TOP, 0, TOP, TOP}, {TOP - 1, 10, TOP, TOP}, {TOP - 5, TOP - 5, TOP, TOP - 4}};
    for (const auto& w : wins) {
        SCOPED_TRACE(w.level);
        CoreTestWorld world;
        GameManager& game = world.PlaceGameManager();
        world.PlaceUIManager();
        ASSERT_TRUE(world.Preload(game));
        game.SetLevel(w.level);
        game.SetIsGameplay(true);
        game.SetTempMoney(w.tempMoney);
        game.FinishGame(true);
        EXPECT_EQ(game.TempMoney(), w.bonusMoney);
        // The level moves on some time after FinishGame, so the world has to run for it. In the
        // row that starts at TOP it cannot change; the wait then uses up its whole limit of 600,
        // and the check after it proves that the level stayed.
        world.RunUntil([&] { return game.Level() != w.level; }, 600);
        EXPECT_EQ(game.Level(), w.levelAfter);
    }
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    const struct {
        int money, add, after;
    } pays[] = {{100, 50, 150}, {TOP - 1, 75, TOP}, {TOP, TOP, TOP}, {-5, -TOP, std::numeric_limits<int>::min()}};
    for (const auto& p : pays) {
        game.SetMoney(p.money);
        game.AddMoney(p.add);
        EXPECT_EQ(game.Money(), p.after) << p.money << " + " << p.add;
    }
}

TEST(SavedRecord, APayoutLeftPendingIsPaidAtTheNextStartUpToTheTop) {
    constexpr int TOP = std::numeric_limits<int>::max();
    const auto withPending = [](const std::string& money, const std::string& pending) {
        std::string text = RecordWith("money", money);
        // Drops the closing brace, appends the pending key and closes the object again.
        return text.substr(0, text.size() - 1) + ",\"pendingMoney\":" + pending + "}";
    };
    // Money and pending add up on load: 100 + 325 and 262 + 163 both make 425, so it does not
    // matter how far the first payout had got. A negative pending is repaired to none, which
    // counts as damage and leaves a copy aside.
    const struct {
        const char* what;
        std::string stored;
        int money;
        bool keptAside;
    } cases[] = {
        {"a whole reward", withPending("100", "325"), 425, false},
        {"what the coins had not yet counted", withPending("262", "163"), 425, false},
        {"up to the top", withPending(std::to_string(TOP - 5), "100"), TOP, false},
        {"at the top", withPending(std::to_string(TOP), std::to_string(TOP)), TOP, false},
        {"a negative pending is repaired to none", withPending("100", "-5"), 100, true},
        {"a record of today's format has none", DEFAULT_RECORD, 100, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreTestWorld world;
        world.Preferences().SetString(UserData::KEY, c.stored);
        GameManager& game = world.PlaceGameManager();
        // Preload pays the pending money and saves the result, so a further start would find
        // nothing left to pay.
        ASSERT_TRUE(world.Preload(game));
        EXPECT_EQ(game.Money(), c.money);
        EXPECT_EQ(game.PendingMoney(), 0);
        UserData stored;
        std::string problem;
        EXPECT_TRUE(UserData::FromJson(world.Preferences().GetString(UserData::KEY), stored, problem)) << problem;
        EXPECT_EQ(stored.money, c.money) << "paid in the store, not only in memory";
        // The key is left out when nothing is pending, not written as 0.
        EXPECT_EQ(world.Preferences().GetString(UserData::KEY).find(UserData::PENDING_KEY), std::string::npos)
            << "nothing pending is written as today's format";
        bool aside = false;
        for (const std::string& key : world.Preferences().Keys())
            aside = aside || key.rfind(UserData::DAMAGED_KEY_PREFIX, 0) == 0;
        EXPECT_EQ(aside, c.keptAside);
    }
}

TEST(SavedRecord, AWellFormedRecordIsReadAsWrittenWithoutACopy) {
    CoreTestWorld world;
    world.Preferences().SetString(UserData::KEY, RecordWith("level", "31"));
    LogCapture log;
    UserData loaded;
    // A missing copy is an empty optional, which reads as false.
    EXPECT_FALSE(LoadAndFindBackup(world.Preferences(), loaded));
    EXPECT_EQ(loaded.level, 31);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

TEST(SavedRecord, ProgressSurvivesReopeningTheStore) {
    // The app cannot run the main scene yet, so a restart is a second open of the same data folder.
    TempFolder data;
    {
        CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
        GameManager& game = world.PlaceGameManager();
        ASSERT_TRUE(world.Preload(game));
        // The hull flags have keys of their own and need SaveSkinBought, while the setters below
        // write the record by themselves.
        game.skinBought[2] = true;
        game.SaveSkinBought();
        game.SetLevel(7);
        game.SetMoney(640);
    }
    // The first world has closed at the end of its block, so this one gets the folder, which the
    // next line makes sure of.
    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    ASSERT_TRUE(world.Preferences().IsPersistent());
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    EXPECT_EQ(game.Level(), 7);
    EXPECT_EQ(game.Money(), 640);
    EXPECT_EQ(game.skinBought, (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(game.CurrLevel(), 7) << "the stage of the saved level is loaded";
}

// Two runs changed the record: one saved it, the other could not (the store was busy or read-only)
// and gets it back later. Each row sets what the waiting run read (base), what the file holds
// (stored) and what the waiting run holds (ours), and reads one field of the merge.
TEST(SavedRecord, TwoRunsThatChangedTheRecordMergeToNoLessProgressThanEither) {
    constexpr int TOP = std::numeric_limits<int>::max();
    // Progress counters take the higher side. Money adds this run's change to the stored sum, so
    // base 100, stored 5000 and ours 400 give 5000 + 300 = 5300, and ours 40 gives 4940. The sum
    // stays between 0 and the largest int: 200 + (100 - 1000) is -700 and becomes 0. Settings and
    // looks in use take our value if it differs from base, and the stored one otherwise. A side
    // that a row leaves out has its default.
    const struct {
        const char* what;
        std::function<void(UserData& base, UserData& stored, UserData& ours)> set;
        std::function<int(const UserData&)> field;
        int merged;
    } cases[] = {
        {"the level: the further one", [](UserData&, UserData& s, UserData& o) { s.level = 12, o.level = 2; },
         [](const UserData& r) { return r.level; }, 12},
        {"the level: this run's when further",
         [](UserData& b, UserData& s, UserData& o) { b.level = s.level = 5, o.level = 7; },
         [](const UserData& r) { return r.level; }, 7},
        {"an upgrade bought on both sides: the higher",
         [](UserData&, UserData& s, UserData& o) { s.upgradeHP = 3, o.upgradeHP = 4; },
         [](const UserData& r) { return r.upgradeHP; }, 4},
        {"hulls bought: the more", [](UserData&, UserData& s, UserData& o) { s.totalSkin = 2, o.totalSkin = 1; },
         [](const UserData& r) { return r.totalSkin; }, 2},
        {"money won here is added to the stored",
         [](UserData& b, UserData& s, UserData& o) { b.money = 100, s.money = 5000, o.money = 400; },
         [](const UserData& r) { return r.money; }, 5300},
        {"money spent here is taken from the stored",
         [](UserData& b, UserData& s, UserData& o) { b.money = 100, s.money = 5000, o.money = 40; },
         [](const UserData& r) { return r.money; }, 4940},
        {"spending on both sides never goes below 0",
         [](UserData& b, UserData& s, UserData& o) { b.money = 1000, s.money = 200, o.money = 100; },
         [](const UserData& r) { return r.money; }, 0},
        {"winnings saturate at the top",
         [](UserData& b, UserData& s, UserData& o) { b.money = 100, s.money = TOP - 10, o.money = 500; },
         [](const UserData& r) { return r.money; }, TOP},
        {"coins still flying here are kept",
         [](UserData&, UserData& s, UserData& o) { s.pendingMoney = 0, o.pendingMoney = 325; },
         [](const UserData& r) { return r.pendingMoney; }, 325},
        {"a setting changed only in the file",
         [](UserData& b, UserData& s, UserData& o) { b.sound = o.sound = true, s.sound = false; },
         [](const UserData& r) { return int{r.sound}; }, 0},
        {"a setting changed here",
         [](UserData& b, UserData& s, UserData& o) { b.sound = s.sound = true, o.sound = false; },
         [](const UserData& r) { return int{r.sound}; }, 0},
        {"the hull in use chosen here", [](UserData&, UserData& s, UserData& o) { s.skinUsed = 2, o.skinUsed = 1; },
         [](const UserData& r) { return r.skinUsed; }, 1},
        {"the hull in use chosen only in the file",
         [](UserData&, UserData& s, UserData& o) { s.skinUsed = 2, o.skinUsed = 0; },
         [](const UserData& r) { return r.skinUsed; }, 2},
        {"an option set here", [](UserData&, UserData&, UserData& o) { o.palette = UserData::PALETTE_RED_GREEN; },
         [](const UserData& r) { return r.palette; }, UserData::PALETTE_RED_GREEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserData base, stored, ours;
        c.set(base, stored, ours);
        EXPECT_EQ(c.field(UserData::Merge(base, stored, ours)), c.merged);
        // The same through the store's rule, on the stored texts.
        UserData merged;
        std::string problem;
        // Runs the same merge over the JSON texts, so that a field lost in writing or reading
        // would show. The result is a store value of several possible types, and std::get throws
        // unless it holds a string.
        const auto text = UserData::MergeStored(base.ToJson(), stored.ToJson(), ours.ToJson());
        ASSERT_TRUE(UserData::FromJson(std::get<std::string>(text), merged, problem)) << problem;
        EXPECT_EQ(c.field(merged), c.merged);
    }
}

TEST(SavedRecord, AMergeKeepsKeysOfANewerGameFromBothSidesAndAStoredTextItCannotRead) {
    UserData stored, ours;
    // The values are raw JSON text, which is why the string in crew carries its own quotes.
    stored.otherKeys = {{"fleet", "3"}};
    ours.otherKeys = {{"fleet", "9"}, {"crew", "\"ok\""}};
    const UserData merged = UserData::Merge(UserData{}, stored, ours);
    // For a key that both sides hold the stored value wins, so fleet stays 3, and crew, known only
    // here, is added behind it.
    EXPECT_EQ(merged.otherKeys, (std::vector<std::pair<std::string, std::string>>{{"fleet", "3"}, {"crew", "\"ok\""}}));

    const engine::PreferenceValue damaged = std::string("{\"level\":");
    // The unreadable text comes back unchanged even though our own record is sound; nullopt means
    // that no base text is known.
    EXPECT_EQ(UserData::MergeStored(std::nullopt, damaged, ours.ToJson()), damaged)
        << "a stored text that is no record is left for the load to keep aside";
}

// Another run of the game holds the data folder while this one starts: this one plays from the
// defaults, saving nothing. Once the other has closed, this one's next save point gets the store and
// its save holds the progress of both runs, which the game then shows.
TEST(SavedRecord, ProgressPlayedWhileAnotherRunHeldTheFolderIsMergedIntoTheFirstSaveOnceFree) {
    TempFolder data;
    // Held by pointer so that reset can close it, and so free the folder, in the middle of the
    // test.
    auto other = std::make_unique<engine::PreferenceStore>();
    ASSERT_TRUE(other->Open(data.Path().string()));
    UserData theirs;
    theirs.level = 12;
    theirs.money = 5000;
    theirs.totalSkin = 1;
    other->SetString(UserData::KEY, theirs.ToJson());
    other->SetInt(std::string(GameManager::SKIN_KEY) + "3", 1);
    ASSERT_TRUE(other->Flush());

    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    // The folder is taken, so this world runs on a store that saves nothing to disk.
    ASSERT_FALSE(world.Preferences().IsPersistent());
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    // Level 1 and not 12: the record of the other run was not read, so the defaults are the base
    // from which this run's changes are counted later.
    ASSERT_EQ(game.Level(), 1);
    game.StoreTogether([&] {
        game.SetLevel(2);
        game.SetMoney(400);
        game.skinBought[2] = true;
        game.SaveSkinBought();
    });
    EXPECT_FALSE(world.Preferences().IsPersistent()) << "the folder is still held";
    // The notice stands for as long as saving fails, and the save that gets the store takes it
    // away again.
    EXPECT_TRUE(engine::Notices::Current().Has(engine::PreferenceStore::SAVE_NOTICE));

    other.reset();
    game.SetMoney(450);  // the next save point
    EXPECT_TRUE(world.Preferences().IsPersistent());
    EXPECT_FALSE(engine::Notices::Current().Has(engine::PreferenceStore::SAVE_NOTICE));
    EXPECT_EQ(game.Level(), 12) << "the game shows the merged record";
    // This run went from 100 to 450, a gain of 350, which is added to the stored 5000. The level
    // is the higher of 12 and 2.
    EXPECT_EQ(game.Money(), 5000 + 350);
    // Bought flags are joined: 2 was bought here, 3 in the other run, and 0 is owned from the
    // start.
    EXPECT_EQ(game.skinBought, (std::vector<bool>{true, false, true, true, false, false}));

    game.SetSound(false);  // a later save writes the merged record, not the one from before
    // Closing gives up the folder; `reopened` could not become persistent while this store held
    // it.
    world.Preferences().Close();
    engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(data.Path().string()));
    UserData stored;
    std::string problem;
    ASSERT_TRUE(UserData::FromJson(reopened.GetString(UserData::KEY), stored, problem)) << problem;
    EXPECT_EQ(stored.level, 12);
    EXPECT_EQ(stored.money, 5350);
    EXPECT_FALSE(stored.sound);
    EXPECT_EQ(reopened.GetInt(std::string(GameManager::SKIN_KEY) + "2"), 1);
    EXPECT_EQ(reopened.GetInt(std::string(GameManager::SKIN_KEY) + "3"), 1);
}

TEST(PreferenceExt, DoublesRoundTripExactly) {
    CoreTestWorld world;
    // Chosen for what a short decimal text would lose: a third has no finite decimal form, and the
    // list ends with the largest double and the smallest one above zero.
    const double values[] = {0.0,
                             -0.0,
                             0.1,
                             1.0 / 3.0,
                             -2.5e-300,
                             6.02214076e23,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::denorm_min()};
    for (double v : values) {
        EXPECT_EQ(PreferenceExt::StringToDouble(PreferenceExt::DoubleToString(v)), v) << v;
        PreferenceExt::SetDouble("d", v);
        EXPECT_EQ(PreferenceExt::GetDouble("d"), v) << v;
        // -0.0 == 0.0 is true, so the comparison above would not notice a lost minus sign.
        EXPECT_EQ(std::signbit(PreferenceExt::GetDouble("d")), std::signbit(v)) << v;
    }
}

TEST(PreferenceExt, MissingAndEmptyAndBadText) {
    CoreTestWorld world;
    EXPECT_EQ(PreferenceExt::GetDouble("nothing", 4.25), 4.25);
    EXPECT_EQ(PreferenceExt::GetDouble("nothing"), 0.0);
    EXPECT_EQ(PreferenceExt::StringToDouble(""), 0.0);
    LogCapture log;
    // A comma is not a decimal point here, and the whole text is refused instead of being read as
    // 1.
    EXPECT_EQ(PreferenceExt::StringToDouble("1,5"), 0.0);
    EXPECT_EQ(PreferenceExt::StringToDouble("abc"), 0.0);
    // One warning for each of the two bad texts. The missing keys and the empty text were read
    // before the capture began and are not part of this count.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2);
    EXPECT_EQ(PreferenceExt::StringToDouble("-12.75"), -12.75);
}

// The options: each setter writes its own key (the rest of the record unchanged), the value comes
// back after a restart on the same folder, and a record from before the options reads every option
// at its default without a warning, a copy aside or a write.
struct OptionCase {
    const char* key;
    // The game comes in as an argument because the table is shared by tests that each build their
    // own worlds.
    std::function<void(GameManager&)> set;
    nlohmann::json value;
    std::function<nlohmann::json(const GameManager&)> get;
    // What a record without this key reads as.
    nlohmann::json byDefault;
};

// Each value differs from the default in its row, so a setter that did nothing would not pass. The
// keys are the stored spellings, including the capital in RenderQuality.
const OptionCase OPTION_CASES[] = {
    {"haptics", [](GameManager& g) { g.SetHapticStrength(UserData::HAPTICS_STRONG); }, UserData::HAPTICS_STRONG,
     [](const GameManager& g) { return g.HapticStrength(); }, UserData::HAPTICS_LIGHT},
    {"palette", [](GameManager& g) { g.SetPalette(UserData::PALETTE_RED_GREEN); }, UserData::PALETTE_RED_GREEN,
     [](const GameManager& g) { return g.Palette(); }, UserData::PALETTE_STANDARD},
    {"leftHanded", [](GameManager& g) { g.SetLeftHanded(true); }, true,
     [](const GameManager& g) { return g.LeftHanded(); }, false},
    {"batterySaver", [](GameManager& g) { g.SetBatterySaver(true); }, true,
     [](const GameManager& g) { return g.BatterySaver(); }, false},
    {"reducedMotion", [](GameManager& g) { g.SetReducedMotion(true); }, true,
     [](const GameManager& g) { return g.ReducedMotion(); }, false},
    {"timingAssist", [](GameManager& g) { g.SetTimingAssist(true); }, true,
     [](const GameManager& g) { return g.TimingAssist(); }, false},
    {"RenderQuality", [](GameManager& g) { g.SetRenderQuality(UserData::QUALITY_BATTERY); }, UserData::QUALITY_BATTERY,
     [](const GameManager& g) { return g.RenderQuality(); }, UserData::QUALITY_AUTO},
};

TEST(SavedRecord, EachOptionRoundTripsUnderItsOwnKey) {
    for (const OptionCase& c : OPTION_CASES) {
        SCOPED_TRACE(c.key);
        TempFolder data;
        {
            CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
            // The seeded record holds no option, so the first read below gives the default and the
            // key can come only from the setter.
            world.Preferences().SetString(UserData::KEY, RecordWith("level", "9"));
            GameManager& game = world.PlaceGameManager();
            ASSERT_TRUE(world.Preload(game));
            EXPECT_EQ(c.get(game), c.byDefault);
            c.set(game);
            // Builds the seeded record plus the one option and compares it whole, so an option
            // that also wrote other keys would fail.
            nlohmann::json expected = nlohmann::json::parse(RecordWith("level", "9"));
            expected[c.key] = c.value;
            EXPECT_EQ(nlohmann::json::parse(world.Preferences().GetString(UserData::KEY)), expected);
        }
        // A second game on the same folder, possible because the first world closed with its
        // block.
        CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
        GameManager& game = world.PlaceGameManager();
        ASSERT_TRUE(world.Preload(game));
        EXPECT_EQ(c.get(game), c.value);
        EXPECT_EQ(game.Level(), 9);
        // Set back to its default, the key stays: the player chose it.
        game.SetMoney(5);
        // A save made for another property has to write the option's key again, although this game
        // only read it from the folder.
        EXPECT_TRUE(nlohmann::json::parse(world.Preferences().GetString(UserData::KEY)).contains(c.key));
    }
}

TEST(SavedRecord, ARecordFromBeforeTheOptionsReadsTheirDefaultsAndStaysAsItWas) {
    TempFolder data;
    const std::string old = RecordWith("money", "777");
    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    world.Preferences().SetString(UserData::KEY, old);
    world.Preferences().Flush();
    LogCapture log;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    for (const OptionCase& c : OPTION_CASES) EXPECT_EQ(c.get(game), c.byDefault) << c.key;
    EXPECT_EQ(game.Money(), 777);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "saved record"), 0) << log.All();
    // Compared as text: loading must not rewrite an older record just to add the new keys.
    EXPECT_EQ(world.Preferences().GetString(UserData::KEY), old) << "nothing written";
    game.SetMoney(778);
    // Even a later save leaves the options out while none of them has been set, so the text
    // differs in the money alone.
    EXPECT_EQ(world.Preferences().GetString(UserData::KEY), RecordWith("money", "778")) << "no option keys added";
}

TEST(SavedRecord, AnOptionOfTheWrongTypeIsDamageLikeAnyOtherKey) {
    CoreTestWorld world;
    // Position 1 is right after the opening brace, so the rest of the record stays sound and the
    // option is the only damage.
    world.Preferences().SetString(UserData::KEY, std::string(DEFAULT_RECORD).insert(1, R"("leftHanded":"yes",)"));
    LogCapture log;
    UserData loaded = UserData::Load(FIRST_SKINS, FIRST_WEAPONS);
    EXPECT_FALSE(loaded.leftHanded);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "leftHanded"), 1) << log.All();
}

TEST(SavedRecord, ReducedMotionStartsAsTheDeviceAsks) {
    for (bool asked : {false, true}) {
        CoreTestWorld world;
        // Must come before Preload, where a new record takes its start value from the device.
        engine::Device::Instance().application.SetPrefersReducedMotion(asked);
        GameManager& game = world.PlaceGameManager();
        ASSERT_TRUE(world.Preload(game));
        EXPECT_EQ(game.ReducedMotion(), asked) << "a new record";
        world.Preferences().SetString(UserData::KEY, RecordWith("money", "1"));
        // The stored text has no reducedMotion key, so the device is asked here as well, and not
        // only when there is no record at all.
        EXPECT_EQ(UserData::Load().reducedMotion, asked) << "a record from before the option";
        // The Device is shared by the whole test process and outlives this world, so a wish left
        // on would change the defaults seen by later tests.
        engine::Device::Instance().application.SetPrefersReducedMotion(false);
    }
}

TEST(PreferenceExt, BoolsReadTrueOnlyForOne) {
    CoreTestWorld world;
    PreferenceExt::SetBool("b", true);
    EXPECT_EQ(world.Preferences().GetInt("b", -1), 1);
    EXPECT_TRUE(PreferenceExt::GetBool("b"));
    world.Preferences().SetInt("b", 2);
    EXPECT_FALSE(PreferenceExt::GetBool("b"));
    // The fallback is for missing keys only; a stored 2 is present and reads as false even when
    // the fallback is true.
    EXPECT_FALSE(PreferenceExt::GetBool("b", true));
    EXPECT_TRUE(PreferenceExt::GetBool("missing", true));
    EXPECT_FALSE(PreferenceExt::GetBool("missing"));
}

}  // namespace
