// The main menu and the shop on the real binary, driven by scripted taps on their real buttons
// (found by laying the screen templates out at the run's window size): Play starts a battle, an
// upgrade is bought with seeded money, a hull is drawn in the shop; the saved record shows it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>

#include "SalvoProcess.h"
#include "ScreenLayout.h"
#include "engine/data/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
// The start-up routine has shown the menu well before this (about 2.7 s on the virtual clock).
constexpr double MENU_SHOWN = 3.5;

// The object at `path` (names from a root down, "/" between them) in a scene dump.
const Json* FindPath(const Json& scene, const std::string& path) {
    const Json* level = &scene["objects"];
    const Json* found = nullptr;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        found = nullptr;
        for (const Json& object : *level)
            if (object.value("name", "") == name) found = &object;
        if (!found) return nullptr;
        level = &(*found)["children"];
        start = end + 1;
    }
    return found;
}

// How far a model reaches from its origin: across the sea (any heading) and up and down.
struct Reach {
    float across = 0.0f;
    float low = 0.0f, high = 0.0f;
};

Reach ReachOf(const std::string& mesh, float scale) {
    std::istringstream lines(e2e::ReadFile(fs::path(SALVO_SOURCE_DIR) / "assets" / (mesh + ".obj")));
    Reach reach{0.0f, 1e9f, -1e9f};
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("v ", 0) != 0) continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        std::istringstream(line.substr(2)) >> x >> y >> z;
        reach.across = std::max(reach.across, std::hypot(x, z) * scale);
        reach.low = std::min(reach.low, y * scale);
        reach.high = std::max(reach.high, y * scale);
    }
    EXPECT_GT(reach.high, reach.low) << mesh << " has no vertices";
    return reach;
}

glm::vec3 PositionOf(const Json& object) {
    const Json& p = object["position"];
    return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

class MenuShopTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("salvo-menu-shop-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path data = dir / "data";

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(data);
    }
    void TearDown() override { fs::remove_all(dir); }

    void SeedMoney(int money) {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,)"
                                 R"("weaponUsed":0,"totalSkin":0,"totalWeapon":0,"level":1,"money":)" +
                                     std::to_string(money) + R"(,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})");
        ASSERT_TRUE(prefs.Flush());
    }

    // Runs the game headless for `frames` frames with the taps, and returns its scene at exit.
    Json Run(const std::string& taps, int frames, int width = WIDTH, int height = HEIGHT) {
        std::ofstream(dir / "taps.input") << taps;
        const e2e::ChildRun run =
            e2e::RunSalvo("--headless --frames " + std::to_string(frames) + " --window " + std::to_string(width) + "x" +
                          std::to_string(height) + " --data-dir " + data.string() + " --input " +
                          (dir / "taps.input").string() + " --dump-scene " + (dir / "scene.json").string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return Json::parse(e2e::ReadFile(dir / "scene.json"), nullptr, false);
    }

    Json Stored() {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open(data.string()));
        return Json::parse(prefs.GetString("_data", "{}"), nullptr, false);
    }

    int StoredInt(const std::string& key) {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open(data.string()));
        return prefs.GetInt(key, -1);
    }

    static bool Active(const Json& scene, const std::string& path) {
        if (const Json* found = FindPath(scene, "Main/Canvas/" + path))
            return (*found)["activeInHierarchy"].get<bool>();
        ADD_FAILURE() << "no object Main/Canvas/" << path << " in the scene";
        return false;
    }
};

TEST_F(MenuShopTest, PlayLeavesTheMenuForTheBattle) {
    const std::string taps = e2e::ScreenLayout("Prefabs/UI/MainMenu", WIDTH, HEIGHT).Tap("Bottom/Play", MENU_SHOWN);
    const Json scene = Run(taps, 300);
    ASSERT_TRUE(scene.is_object());
    EXPECT_FALSE(Active(scene, "MainMenu"));
    EXPECT_TRUE(Active(scene, "Gameplay"));
}

TEST_F(MenuShopTest, AnUpgradeIsBoughtWithSeededMoney) {
    SeedMoney(650);
    e2e::ScreenLayout menu("Prefabs/UI/MainMenu", WIDTH, HEIGHT);
    // The defense card first, then the weapon card, which 150 left cannot pay for.
    const std::string taps = menu.Tap("Upgrades/Defense", MENU_SHOWN) + menu.Tap("Upgrades/Weapon", MENU_SHOWN + 0.5);
    const Json scene = Run(taps, 270);
    ASSERT_TRUE(scene.is_object());
    EXPECT_TRUE(Active(scene, "MainMenu"));
    const Json stored = Stored();
    EXPECT_EQ(stored["money"], 150);
    EXPECT_EQ(stored["upgradeHP"], 2);
    EXPECT_EQ(stored["upgradeIncome"], 1);
}

TEST_F(MenuShopTest, AShopDrawUnlocksTheFirstHullOfTheOrder) {
    SeedMoney(3100);
    const std::string open = e2e::ScreenLayout("Prefabs/UI/MainMenu", WIDTH, HEIGHT).Tap("Bottom/Shop", MENU_SHOWN);
    const std::string buy =
        e2e::ScreenLayout("Prefabs/UI/Shop", WIDTH, HEIGHT).Tap("Counter/Hull Tab/Buy", MENU_SHOWN + 1.0);
    // The draw takes at most 1/18 + ... + 1/2 + 1 + 1 = 4.5 s.
    const Json scene = Run(open + buy, static_cast<int>((MENU_SHOWN + 1.0 + 5.5) * 60));
    ASSERT_TRUE(scene.is_object());
    EXPECT_TRUE(Active(scene, "Shop"));
    EXPECT_FALSE(Active(scene, "MainMenu"));
    const Json stored = Stored();
    EXPECT_EQ(stored["money"], 100);
    EXPECT_EQ(stored["totalSkin"], 1);
    EXPECT_EQ(stored["skinUsed"], 2);
    EXPECT_EQ(StoredInt("SaveSkinBought2"), 1);
    // The turntable shows the new hull.
    EXPECT_TRUE(Active(scene, "Shop/Preview/Hull2"));
    EXPECT_FALSE(Active(scene, "Shop/Preview/Hull0"));
}

// The turntable's stand (a pier around calm water, on pilings down to the sea) stands clear of every
// piece of scenery on the sea around it, at each phone shape the shop opens on: their reaches, by the
// models' own vertices at the templates' scales, never overlap across the water.
TEST_F(MenuShopTest, TheDisplayStandStandsClearOfTheScenery) {
    const Reach stand = ReachOf("Meshes/Shop/Dock", 1.0f);
    EXPECT_GT(stand.across, 3.0f) << "wide enough for the vessel";
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{540, 1170}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const std::string open = e2e::ScreenLayout("Prefabs/UI/MainMenu", width, height).Tap("Bottom/Shop", MENU_SHOWN);
        const Json scene = Run(open, static_cast<int>((MENU_SHOWN + 1.5) * 60), width, height);
        ASSERT_TRUE(scene.is_object());
        ASSERT_TRUE(Active(scene, "Shop"));
        const Json* standObject = FindPath(scene, "Main/Canvas/Shop/Preview/Stand");
        ASSERT_NE(standObject, nullptr);
        const glm::vec3 at = PositionOf(*standObject);
        int checked = 0;
        for (const Json& group : scene["objects"]) {
            const std::string name = group.value("name", "");
            const fs::path file = fs::path(SALVO_SOURCE_DIR) / "assets" / "Prefabs" / "Environment" / (name + ".json");
            if (!group.value("activeInHierarchy", false) || !fs::exists(file)) continue;
            const Json tile = Json::parse(e2e::ReadFile(file), nullptr, false);
            for (const Json& piece : group["children"]) {
                if (!piece.value("activeInHierarchy", false)) continue;
                for (const Json& part : tile["children"]) {
                    if (part.value("name", "") != piece.value("name", "") || !part.contains("components")) continue;
                    const std::string mesh = part["components"][0]["fields"].value("mesh", "");
                    if (mesh.empty()) continue;
                    const Reach rock = ReachOf(mesh, part.contains("scale") ? part["scale"][0].get<float>() : 1.0f);
                    const glm::vec3 p = PositionOf(piece);
                    const float apart = std::hypot(p.x - at.x, p.z - at.z);
                    EXPECT_GT(apart, stand.across + rock.across) << name << "/" << piece.value("name", "");
                    ++checked;
                }
            }
        }
        EXPECT_GT(checked, 0) << "the scenery around the shop was found";
    }
}

}  // namespace
