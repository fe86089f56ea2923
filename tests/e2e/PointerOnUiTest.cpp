// A press that starts on the in-battle display's buttons or on the tutorial's panel belongs to the UI:
// the real binary, headless, on the main scene, fires no volley for it, while a drag that starts on
// the open sea still fires one. The game logs every volley it fires.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "SalvoProcess.h"
#include "ScreenLayout.h"
#include "engine/data/PreferenceStore.h"

namespace fs = std::filesystem;

namespace {

constexpr int WIDTH = 540, HEIGHT = 960;
// Play, bottom right of the menu at 540x960, once the menu has settled.
const std::string PLAY = "4.0 down 338 93\n4.1 up 338 93\n";

std::string Record(bool tutorial) {
    return std::string(R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":)") + (tutorial ? "true" : "false") +
           R"(,"skinUsed":0,"weaponUsed":0,"totalSkin":0,"totalWeapon":0,"level":1,"money":100,)"
           R"("upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})";
}

// A press at `x y`, a drag of 60 pixels up over 0.3 s, and the release: an aim if it starts on the sea.
std::string Drag(double at, int x, int y) {
    std::string script = std::to_string(at) + " down " + std::to_string(x) + " " + std::to_string(y) + "\n";
    for (int k = 1; k <= 6; ++k)
        script +=
            std::to_string(at + 0.05 * k) + " move " + std::to_string(x) + " " + std::to_string(y + 10 * k) + "\n";
    return script + std::to_string(at + 0.4) + " up " + std::to_string(x) + " " + std::to_string(y + 60) + "\n";
}

struct PressCase {
    const char* name;
    bool tutorial;
    // The battle's input after Play; "" parts are filled from the display's layout.
    std::string (*input)(const e2e::ScreenLayout& display);
    int volleys;
};

void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }

class PointerOnUi : public testing::TestWithParam<PressCase> {
protected:
    const fs::path dir =
        fs::temp_directory_path() / ("salvo-pointer-ui-" + std::to_string(::getpid()) + "-" + GetParam().name);
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open((dir / "data").string()));
        prefs.SetString("_data", Record(GetParam().tutorial));
        ASSERT_TRUE(prefs.Flush());
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(PointerOnUi, OnlyPressesOnTheSeaFire) {
    const e2e::ScreenLayout display("Prefabs/UI/Gameplay", WIDTH, HEIGHT);
    std::ofstream(dir / "input.txt") << PLAY << GetParam().input(display);
    const e2e::ChildRun run =
        e2e::RunSalvo("--headless --window 540x960 --seconds 14 --seed 3 --data-dir " + (dir / "data").string() +
                      " --input " + (dir / "input.txt").string() + " --log " + (dir / "run.log").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = e2e::ReadFile(dir / "run.log");
    const std::regex volley("volley fired");
    const auto volleys = std::distance(std::sregex_iterator(log.begin(), log.end(), volley), std::sregex_iterator());
    EXPECT_EQ(volleys, GetParam().volleys) << log;
}

// The battle starts about 5 s in (the camera's swing); the guns have reloaded by 7 s.
INSTANTIATE_TEST_SUITE_P(
    Presses, PointerOnUi,
    testing::Values(
        PressCase{"drag_on_the_sea_fires", false, [](const e2e::ScreenLayout&) { return Drag(8.0, 270, 300); }, 1},
        PressCase{"pause_button", false,
                  [](const e2e::ScreenLayout& d) {
                      const glm::ivec2 at = d.Centre("HomeHolder/PauseButton");
                      return Drag(8.0, at.x, at.y - 30);
                  },
                  0},
        PressCase{"home_button", false,
                  [](const e2e::ScreenLayout& d) {
                      const glm::ivec2 at = d.Centre("HomeHolder/Home");
                      return Drag(8.0, at.x, at.y - 30);
                  },
                  0},
        // The first battle waits for its tutorial panel to be tapped away, over the open sea.
        PressCase{"tutorial_panel", true, [](const e2e::ScreenLayout&) { return Drag(8.0, 270, 300); }, 0},
        PressCase{"quick_tap_on_the_tutorial_panel", true,
                  [](const e2e::ScreenLayout&) { return std::string("8.0 down 270 300\n8.0 up 270 300\n"); }, 0},
        PressCase{"tutorial_panel_then_the_sea", true,
                  [](const e2e::ScreenLayout&) { return Drag(8.0, 270, 300) + Drag(11.0, 270, 300); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
