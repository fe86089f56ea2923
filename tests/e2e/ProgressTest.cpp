#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "GameCopy.h"
#include "engine/data/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using e2e::ReadJson;

// The stored record of a player at level 7 with 1234 money, in the game's own stored form.
const std::string LEVEL_SEVEN =
    R"({"sound":true,"vibrate":false,"BGM":true,"tutorial":false,"skinUsed":2,"weaponUsed":1,"totalSkin":3,)"
    R"("totalWeapon":1,"level":7,"money":1234,"upgradeIncome":4,"upgradeHP":3,"upgradeReload":1})";

// Runs the real game process headless on a copy of the shipped assets plus the test stages, the
// way a player's device would run it, and reads back what it left in its data folder.
class ProgressTest : public e2e::GameCopyTest {
protected:
    ProgressTest() : GameCopyTest("progress") {}

    void SetUp() override {
        GameCopyTest::SetUp();
        fs::create_directories(store / "Prefabs");
        // The test stages replace any the shipped store has, so the runs do not depend on its content.
        CopyTestStages(fs::copy_options::overwrite_existing);
    }

    void Seed(const std::string& record) {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", record);
        prefs.SetInt("SaveSkinBought2", 1);  // the skin and the gun set LEVEL_SEVEN uses
        prefs.SetInt("SaveWeaponBought1", 1);
        ASSERT_TRUE(prefs.Flush());
    }

    // Exit code of one run of 150 frames (2.5 s: the start-up routine has loaded the stage).
    int RunGame(const fs::path& dump) {
        std::string command = std::string(SALVO_BIN) + " --headless --frames 150 --assets " + store.string() +
                              " --data-dir " + data.string() + " --dump-scene " + dump.string() + " > " +
                              (dir / "run.log").string() + " 2>&1";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Names of the objects under "Stage Parent" in a scene dump.
    static std::vector<std::string> StagesIn(const nlohmann::json& dump) {
        std::vector<std::string> names;
        for (const auto& root : dump["objects"])
            for (const auto& child : root["children"])
                if (child["name"] == "Stage Parent")
                    for (const auto& stage : child["children"]) names.push_back(stage["name"]);
        return names;
    }
};

TEST_F(ProgressTest, StoredProgressIsReadAndKeptAcrossRestarts) {
    Seed(LEVEL_SEVEN);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::path dump = dir / ("dump" + std::to_string(run) + ".json");
        ASSERT_EQ(RunGame(dump), 0);
        nlohmann::json scene = ReadJson(dump);
        ASSERT_FALSE(scene.is_discarded());
        EXPECT_EQ(StagesIn(scene), std::vector<std::string>{"Stage7"}) << "the stage of the stored level is loaded";

        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        EXPECT_EQ(prefs.GetString("_data"), LEVEL_SEVEN) << "the record is untouched by a run that changes nothing";
        EXPECT_EQ(prefs.GetInt("SaveSkinBought2"), 1);
    }
}

TEST_F(ProgressTest, DamagedRecordIsKeptAsideAndTheGameStillStarts) {
    const std::string damaged = R"({"level":5,"money":"lots", oops)";
    Seed(damaged);
    fs::path dump = dir / "dump.json";
    ASSERT_EQ(RunGame(dump), 0);
    EXPECT_EQ(StagesIn(ReadJson(dump)), std::vector<std::string>{"Stage1"}) << "unreadable text: defaults";

    engine::PreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(data.string()));
    std::vector<std::string> aside;
    for (const std::string& key : prefs.Keys())
        if (key.rfind("_data.damaged.", 0) == 0) aside.push_back(key);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(prefs.GetString(aside[0]), damaged) << "the damaged text survives, byte for byte";
    nlohmann::json repaired = nlohmann::json::parse(prefs.GetString("_data"), nullptr, false);
    ASSERT_FALSE(repaired.is_discarded());
    EXPECT_EQ(repaired["level"], 1);
}

// A record a player edited by hand: level 0 would never load a stage, skin 4 is not owned, "gems"
// is a key of a newer version and 0 stands for false. Each run plays on with a repaired record;
// the first keeps the original aside, and the next finds nothing left to repair.
TEST_F(ProgressTest, RepairedRecordKeepsTheOriginalAndTheUnknownKeysAcrossRestarts) {
    const std::string edited =
        R"({"sound":true,"vibrate":0,"BGM":true,"tutorial":false,"skinUsed":4,"weaponUsed":0,"totalSkin":1,)"
        R"("totalWeapon":0,"level":0,"money":1234.0,"upgradeIncome":2,"upgradeHP":3,"upgradeReload":1,"gems":5})";
    Seed(edited);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        fs::path dump = dir / ("dump" + std::to_string(run) + ".json");
        ASSERT_EQ(RunGame(dump), 0);
        EXPECT_EQ(StagesIn(ReadJson(dump)), std::vector<std::string>{"Stage1"}) << "level 0 plays as level 1";

        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        std::vector<std::string> aside;
        for (const std::string& key : prefs.Keys())
            if (key.rfind("_data.damaged.", 0) == 0) aside.push_back(key);
        ASSERT_EQ(aside.size(), 1u) << "one copy, made by the first run";
        EXPECT_EQ(prefs.GetString(aside[0]), edited);
        nlohmann::json record = nlohmann::json::parse(prefs.GetString("_data"), nullptr, false);
        ASSERT_FALSE(record.is_discarded());
        EXPECT_EQ(record["level"], 1);
        EXPECT_EQ(record["skinUsed"], 0);
        EXPECT_EQ(record["vibrate"], false);
        EXPECT_EQ(record["money"], 1234);
        EXPECT_EQ(record["upgradeHP"], 3);
        EXPECT_EQ(record["gems"], 5) << "a newer version's key stays";
    }
}

}  // namespace
