#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/data/Services.h"
#include "game/core/GameManager.h"
#include "game/core/PreferenceExt.h"
#include "game/core/UserData.h"

using coretest::CoreTestWorld;
using coretest::TempFolder;
using engine::LogCapture;
using engine::LogLevel;

namespace {

const char* const DEFAULT_RECORD =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
    R"("totalWeapon":0,"level":1,"money":100,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";

std::int64_t UnixNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Loads the record and finds the key the damaged text was kept under (searching the seconds the
// load may have taken).
std::optional<std::string> LoadAndFindBackup(engine::PreferenceStore& store, UserData& out) {
    const std::int64_t before = UnixNow();
    out = UserData::Load();
    const std::int64_t after = UnixNow();
    for (std::int64_t t = before; t <= after; ++t) {
        std::string key = UserData::DAMAGED_KEY_PREFIX + std::to_string(t);
        if (store.HasKey(key)) return key;
    }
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
    EXPECT_FALSE(world.Preferences().HasKey(UserData::KEY));
}

TEST(SavedRecord, SettingMoneyStoresTheWholeRecordAsCompactJson) {
    TempFolder data;
    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    ASSERT_TRUE(world.Preferences().IsPersistent());
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    game.SetMoney(250);
    std::string expected = DEFAULT_RECORD;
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
        nlohmann::json before = nlohmann::json::parse(world.Preferences().GetString(UserData::KEY, DEFAULT_RECORD));
        c.set();
        nlohmann::json after = nlohmann::json::parse(world.Preferences().GetString(UserData::KEY));
        EXPECT_EQ(after[c.key], c.value) << c.key;
        EXPECT_EQ(c.get(), c.value) << c.key;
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
    EXPECT_EQ(UserData::Load(), written);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

TEST(SavedRecord, SkinFlagsAreSavedUnderTheirIndex) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    game.skinBought[3] = true;
    game.SaveSkinBought();
    const int expected[] = {1, 0, 0, 1, 0, 0};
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
    EXPECT_EQ(game.skinBought, (std::vector<bool>{false, false, false, false, true, false}));
    EXPECT_EQ(game.weaponBought, (std::vector<bool>{true, true, false}));
}

struct DamagedCase {
    const char* name;
    std::string text;
    std::function<void(UserData&)> expect;  // the defaults with what could be read
};

// The default record with one stored value replaced (in `base`, the default record unless given).
std::string RecordWith(const std::string& key, const std::string& value, std::string text = DEFAULT_RECORD) {
    const std::string from = "\"" + key + "\":";
    std::size_t at = text.find(from) + from.size();
    std::size_t end = text.find_first_of(",}", at);
    return text.replace(at, end - at, value);
}

class DamagedRecord : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, IsKeptAsideAndWhatCanBeReadIsUsed) {
    const DamagedCase& c = GetParam();
    TempFolder data;
    std::string backupKey;
    {
        CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
        world.Preferences().SetString(UserData::KEY, c.text);
        world.Preferences().Flush();
        LogCapture log;
        GameManager& game = world.PlaceGameManager();
        UserData loaded;
        auto found = LoadAndFindBackup(world.Preferences(), loaded);
        ASSERT_TRUE(found) << "the damaged text is kept";
        backupKey = *found;
        EXPECT_EQ(world.Preferences().GetString(backupKey), c.text);
        EXPECT_EQ(log.Count(LogLevel::WARNING, backupKey), 1) << log.All();
        UserData expected;
        c.expect(expected);
        EXPECT_EQ(loaded, expected);

        UserData reread;
        std::string problem;
        EXPECT_TRUE(UserData::FromJson(world.Preferences().GetString(UserData::KEY), reread, problem))
            << "\"_data\" holds a sound record again: " << problem;
        EXPECT_EQ(reread, expected);

        // The game runs on with it: preload, a stage, a property write.
        ASSERT_TRUE(world.Preload(game));
        EXPECT_EQ(game.Level(), expected.level);
        game.SetMoney(game.Money() + 1);
        EXPECT_EQ(world.Preferences().GetString(backupKey), c.text) << "a save leaves the copy alone";
        EXPECT_EQ(log.Count(LogLevel::WARNING, "damaged"), 1) << "the copy is made once";
    }
    engine::PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(data.Path().string()));
    EXPECT_EQ(reopened.GetString(backupKey), c.text) << "the copy is on disk";
}

INSTANTIATE_TEST_SUITE_P(
    SavedRecord, DamagedRecord,
    testing::Values(DamagedCase{"NotJson", R"({"level":9,"money":)", [](UserData&) {}},
                    DamagedCase{"CutShort", "{", [](UserData&) {}},
                    DamagedCase{"NotAnObject", "[1,2,3]", [](UserData&) {}},
                    DamagedCase{"PlainNumber", "17", [](UserData&) {}},
                    DamagedCase{"WrongTypes", RecordWith("sound", "\"no\"", RecordWith("money", "\"lots\"")),
                                [](UserData&) {}},
                    DamagedCase{"IntAsBool", RecordWith("level", "true"), [](UserData&) {}},
                    DamagedCase{"BoolAsInt", RecordWith("vibrate", "0"), [](UserData&) {}},
                    DamagedCase{"FractionForInt", RecordWith("money", "12.5"), [](UserData&) {}},
                    DamagedCase{"IntOutOfRange", RecordWith("money", "99999999999"), [](UserData&) {}},
                    DamagedCase{"NullValue", RecordWith("level", "null"), [](UserData&) {}},
                    DamagedCase{"OneWrongOthersKept", RecordWith("money", "[]", RecordWith("level", "42")),
                                [](UserData& r) { r.level = 42; }},
                    DamagedCase{"MissingKeys", R"({"level":12,"money":300,"sound":false})",
                                [](UserData& r) {
                                    r.level = 12;
                                    r.money = 300;
                                    r.sound = false;
                                }},
                    DamagedCase{"ExtraKeys", RecordWith("level", "8").insert(1, "\"gems\":5,\"skin\":\"red\","),
                                [](UserData& r) { r.level = 8; }}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
        std::string name;
        for (char ch : std::string(info.param.name))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    });

TEST(SavedRecord, AWellFormedRecordIsReadAsWrittenWithoutACopy) {
    CoreTestWorld world;
    world.Preferences().SetString(UserData::KEY, RecordWith("level", "31"));
    LogCapture log;
    UserData loaded;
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
        game.skinBought[2] = true;
        game.SaveSkinBought();
        game.SetLevel(7);
        game.SetMoney(640);
    }
    CoreTestWorld world(CoreTestWorld::StoreRoot(), data.Path().string());
    ASSERT_TRUE(world.Preferences().IsPersistent());
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    EXPECT_EQ(game.Level(), 7);
    EXPECT_EQ(game.Money(), 640);
    EXPECT_EQ(game.skinBought, (std::vector<bool>{true, false, true, false, false, false}));
    EXPECT_EQ(game.CurrLevel(), 7) << "the stage of the saved level is loaded";
}

TEST(PreferenceExt, DoublesRoundTripExactly) {
    CoreTestWorld world;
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
        EXPECT_EQ(std::signbit(PreferenceExt::GetDouble("d")), std::signbit(v)) << v;
    }
}

TEST(PreferenceExt, MissingAndEmptyAndBadText) {
    CoreTestWorld world;
    EXPECT_EQ(PreferenceExt::GetDouble("nothing", 4.25), 4.25);
    EXPECT_EQ(PreferenceExt::GetDouble("nothing"), 0.0);
    EXPECT_EQ(PreferenceExt::StringToDouble(""), 0.0);
    LogCapture log;
    EXPECT_EQ(PreferenceExt::StringToDouble("1,5"), 0.0);
    EXPECT_EQ(PreferenceExt::StringToDouble("abc"), 0.0);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2);
    EXPECT_EQ(PreferenceExt::StringToDouble("-12.75"), -12.75);
}

TEST(PreferenceExt, BoolsReadTrueOnlyForOne) {
    CoreTestWorld world;
    PreferenceExt::SetBool("b", true);
    EXPECT_EQ(world.Preferences().GetInt("b", -1), 1);
    EXPECT_TRUE(PreferenceExt::GetBool("b"));
    world.Preferences().SetInt("b", 2);
    EXPECT_FALSE(PreferenceExt::GetBool("b"));
    EXPECT_FALSE(PreferenceExt::GetBool("b", true));
    EXPECT_TRUE(PreferenceExt::GetBool("missing", true));
    EXPECT_FALSE(PreferenceExt::GetBool("missing"));
}

}  // namespace
