// Battles on the real binary, headless: Play in the menu, then either aimed volleys that win the
// first stage (the saved level risen, which only a win does) or no defence at all, so the gunboats
// sink the vessel (the stage still there with its enemies afloat, the level as it was). Which screen
// shows is the screens' own business and their tests'; here the record and the scene tell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

const std::string LEVEL_ONE =
    R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
    R"("totalWeapon":0,"level":1,"money":100,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";

// Depth-first search of a scene dump for an object by name.
const nlohmann::json* FindObject(const nlohmann::json& node, const std::string& name) {
    if (!node.is_object()) return nullptr;
    if (node.value("name", "") == name) return &node;
    if (!node.contains("children")) return nullptr;
    for (const auto& child : node["children"])
        if (const nlohmann::json* found = FindObject(child, name)) return found;
    return nullptr;
}

// The real binary on the shipped assets, headless, with a player at level 1 past the tutorial; a run
// plays `input` and leaves its scene dump and saved record behind.
class Battle : public testing::Test {
protected:
    const fs::path dir = fs::temp_directory_path() / ("salvo-battle-" + std::to_string(::getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
    nlohmann::json scene;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open((dir / "data").string()));
        prefs.SetString("_data", LEVEL_ONE);
        ASSERT_TRUE(prefs.Flush());
    }
    void TearDown() override { fs::remove_all(dir); }

    // Play sits at the bottom right of the menu on a 540x960 screen (pointer origin bottom-left).
    void Run(const std::string& battleInput, int seconds) {
        std::ofstream(dir / "input.txt") << "4.0 down 338 93\n4.1 up 338 93\n" << battleInput;
        const fs::path dump = dir / "scene.json";
        e2e::ChildRun run = e2e::RunSalvo("--headless --window 540x960 --seconds " + std::to_string(seconds) +
                                          " --seed 3 --data-dir " + (dir / "data").string() + " --input " +
                                          (dir / "input.txt").string() + " --dump-scene " + dump.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(dump);
        scene = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(scene.is_discarded());
    }
    const nlohmann::json* Find(const std::string& name) const {
        for (const auto& object : scene["objects"])
            if (const nlohmann::json* found = FindObject(object, name)) return found;
        return nullptr;
    }
    std::string SavedRecord() {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open((dir / "data").string()));
        return prefs.GetString("_data", "");
    }
};

// Volleys every two seconds, each a press, a drag that moves the crosshair from its rest 12 units
// ahead to (x, z) ahead of the vessel (10 pixels a unit, screen up is forward), and a release.
std::string Volleys(double from, double to, float x, float z) {
    std::string script;
    for (double t = from; t < to; t += 2.0) {
        const int dx = static_cast<int>(x * 10.0f), dy = static_cast<int>((z - 12.0f) * 10.0f);
        script += std::to_string(t) + " down 300 300\n";
        for (int k = 1; k <= 10; ++k)
            script += std::to_string(t + 0.03 * k) + " move " + std::to_string(300 + dx * k / 10) + " " +
                      std::to_string(300 + dy * k / 10) + "\n";
        script += std::to_string(t + 0.4) + " up " + std::to_string(300 + dx) + " " + std::to_string(300 + dy) + "\n";
    }
    return script;
}

TEST_F(Battle, StageOneIsWonByAimedVolleysAndTheLevelRises) {
    // Stage 1's gunboats hold 12 units left of the lane, the first 39 units ahead of the vessel (it
    // started sailing a second late), the second 24.
    Run(Volleys(7.0, 30.0, -12.0f, 39.0f) + Volleys(31.0, 70.0, -12.0f, 24.0f), 80);
    EXPECT_NE(Find("PlayerShip"), nullptr) << "the vessel survived";
    EXPECT_NE(SavedRecord().find("\"level\":2,"), std::string::npos) << "a win raises the level: " << SavedRecord();
}

TEST_F(Battle, UndefendedVesselSinksAndTheLevelStays) {
    Run("", 150);
    EXPECT_EQ(Find("PlayerShip"), nullptr) << "the vessel sank";
    const nlohmann::json* stage = Find("Stage1");
    ASSERT_NE(stage, nullptr) << "the lost battle stays behind the lose screen";
    EXPECT_NE(FindObject(*stage, "G1"), nullptr) << "an enemy is still afloat";
    EXPECT_NE(SavedRecord().find("\"level\":1,"), std::string::npos) << "a loss never raises the level";
}

}  // namespace
