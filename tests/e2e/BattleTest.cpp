// A battle on the real binary, headless: Play in the menu and then no defence at all, so the first
// stage's gunboats sink the vessel. The lose screen must come up over the stage, the enemies must
// still be there (sailing, silent), and the saved level must stay as it was.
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

TEST(Battle, UndefendedVesselSinksAndTheLoseScreenShows) {
    const fs::path dir = fs::temp_directory_path() / ("salvo-battle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open((dir / "data").string()));
        prefs.SetString("_data", LEVEL_ONE);
        ASSERT_TRUE(prefs.Flush());
    }
    // Play sits at the bottom right of the menu on a 540x960 screen (pointer origin bottom-left).
    std::ofstream(dir / "input.txt") << "4.0 down 338 93\n4.1 up 338 93\n";
    const fs::path dump = dir / "scene.json";
    e2e::ChildRun run =
        e2e::RunSalvo("--headless --window 540x960 --seconds 150 --seed 3 --data-dir " + (dir / "data").string() +
                      " --input " + (dir / "input.txt").string() + " --dump-scene " + dump.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(dump);
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    const nlohmann::json& root = scene["objects"];
    auto find = [&](const std::string& name) -> const nlohmann::json* {
        for (const auto& object : root)
            if (const nlohmann::json* found = FindObject(object, name)) return found;
        return nullptr;
    };
    const nlohmann::json* lose = find("Lose");
    ASSERT_NE(lose, nullptr);
    EXPECT_TRUE(lose->value("activeSelf", false)) << "the lose screen is up";
    EXPECT_EQ(find("PlayerShip"), nullptr) << "the vessel sank";
    const nlohmann::json* stage = find("Stage1");
    ASSERT_NE(stage, nullptr) << "the lost battle stays behind the lose screen";
    EXPECT_NE(FindObject(*stage, "G1"), nullptr) << "an enemy is still afloat";
    engine::PreferenceStore prefs;
    ASSERT_TRUE(prefs.Open((dir / "data").string()));
    EXPECT_NE(prefs.GetString("_data", "").find("\"level\":1,"), std::string::npos) << "a loss never raises the level";
    fs::remove_all(dir);
}

}  // namespace
