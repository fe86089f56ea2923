#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CoreTestWorld.h"
#include "ScreenTestWorld.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/widgets/Slider.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/ScreenTable.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILeave.h"
#include "game/screens/UILoading.h"
#include "game/screens/UILose.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettings.h"
#include "game/screens/UITransition.h"
#include "game/screens/UIWin.h"

using namespace game;

using coretest::CoreTestWorld;
using screentest::ScreenTestWorld;

namespace {

// One frame at 60 per second, used as the tolerance for times that can be observed just once a
// frame.
constexpr double FRAME = 1.0 / 60.0;

// The screens of the shipped screen table, in the order the start-up loads them (read from the file:
// no second engine while a test's runs).
std::vector<std::string> TableScreens() {
    const nlohmann::json doc =
        nlohmann::json::parse(std::ifstream(std::string(SALVO_SOURCE_ASSETS) + "/Prefabs/UI/Screens.json"));
    std::vector<std::string> names;
    for (const nlohmann::json& row : doc["components"][0]["fields"]["table"]["screens"]) names.push_back(row["name"]);
    return names;
}

const std::vector<std::string>& SCREENS() {
    static const std::vector<std::string> names = TableScreens();
    return names;
}

int ScreensLoaded(UIManager& ui) {
    int loaded = 0;
    for (const std::string& name : SCREENS()) loaded += ui.Screen(name) ? 1 : 0;
    return loaded;
}

TEST(ScreenStartUp, FillsTheBarInItsStepsBetweenTheLoads) {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    struct Step {
        float sum;
        int screensLoaded;
    };
    // Each change of the bar's sum, with the screens loaded when it happened: 0.1 once the loading
    // screen is in; 0.2 once every other screen (loaded side by side) is, with three 0.1 steps in
    // that same frame as the behaviours are found; 0.3 a fixed step later; the last 0.1 after the
    // preloads.
    const std::vector<Step> expected = {{0.1f, 1}, {0.6f, 11}, {0.9f, 11}, {1.0f, 11}};
    std::vector<Step> seen;
    float last = 0.0f;
    const int frames = screens.World().RunUntil([&] {
        if (ui.uiLoading && ui.uiLoading->currValue != last) {
            last = ui.uiLoading->currValue;
            seen.push_back({last, ScreensLoaded(ui)});
        }
        return ui.StartupsDone() > 0;
    });
    ASSERT_GE(frames, 0);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(seen[i].sum, expected[i].sum, 1e-5f) << "step " << i;
        EXPECT_EQ(seen[i].screensLoaded, expected[i].screensLoaded) << "step " << i;
    }
}

TEST(ScreenStartUp, BarIsFullOnceTheBigStepHasLanded) {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    ASSERT_GE(screens.World().RunUntil([&] { return ui.uiLoading && ui.uiLoading->currValue > 0.85f; }), 0);
    // The bar heads one increment past the sum: 0.9 + 0.3, held at the slider's end.
    screens.RunRealSeconds(Tuning::Current().loadingBarSeconds + FRAME);
    ASSERT_TRUE(ui.uiLoading->loadingBar);
    EXPECT_NEAR(ui.uiLoading->currValue, 0.9f, 1e-5f) << "the last 0.1 waits for the preloads";
    EXPECT_FLOAT_EQ(ui.uiLoading->loadingBar->Value(), 1.0f);
}

TEST(ScreenStartUp, EveryScreenIsLoadedHiddenButTheLoadingScreen) {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    // Until the start-up has put the screens in drawing order (some are made frames after the others).
    ASSERT_GE(screens.World().RunUntil([&] { return ui.uiLoading && ui.uiLoading->currValue > 0.55f; }), 0);
    ASSERT_GE(SCREENS().size(), 11u) << "the eleven screens of the start-up at least";
    for (const std::string& name : SCREENS()) {
        const engine::Object* screen = ui.Screen(name);
        ASSERT_TRUE(screen) << name;
        EXPECT_EQ(screen->name, name);
        EXPECT_EQ(screen->Parent(), ui.canvas.Get()) << name << " is under the canvas";
        EXPECT_EQ(screen->ActiveSelf(), name == "Loading") << name;
    }
    // The screens the table names are the screen manager's own fields.
    const std::pair<const char*, engine::Ref<engine::Object> UIManager::*> fields[] = {
        {"Loading", &UIManager::loadingScreen},
        {"MainMenu", &UIManager::mainMenu},
        {"Gameplay", &UIManager::gameplay},
        {"Tutorial", &UIManager::tutorial},
        {"Shop", &UIManager::shop},
        {"Settings", &UIManager::settings},
        {"Win", &UIManager::win},
        {"Lose", &UIManager::lose},
        {"Leave", &UIManager::leave},
        {"Transition", &UIManager::transition},
        {"Raycast", &UIManager::raycast}};
    for (const auto& [name, field] : fields) EXPECT_EQ((ui.*field).Get(), ui.Screen(name)) << name;
    EXPECT_EQ(ui.canvas->Children().back().get(), ui.raycast.Get()) << "the blocker is drawn over everything";
    for (bool found : {bool(ui.uiLoading), bool(ui.uiGameplay), bool(ui.uiWin), bool(ui.uiLose), bool(ui.uiLeave),
                       bool(ui.uiSettings), bool(ui.uiTransition), bool(ui.uiPause)})
        EXPECT_TRUE(found);
}

TEST(ScreenStartUp, MenuFollowsTheOneSecondWaitByPointFourSecondsOfRealTime) {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    double fullAt = -1.0, closeAt = -1.0, menuAt = -1.0;
    screens.World().RunUntil([&] {
        const double now = screens.World().RealTime();
        if (fullAt < 0 && ui.uiLoading && ui.uiLoading->currValue > 0.95f) fullAt = now;
        if (closeAt < 0 && ui.uiLoading && ui.uiLoading->anim && ui.uiLoading->anim->CurrentState() == "Close")
            closeAt = now;
        if (menuAt < 0 && ui.mainMenu && ui.mainMenu->ActiveSelf()) menuAt = now;
        return menuAt >= 0;
    });
    ASSERT_GE(fullAt, 0.0);
    ASSERT_GE(closeAt, 0.0);
    ASSERT_GE(menuAt, 0.0);
    EXPECT_NEAR(closeAt - fullAt, Tuning{}.startSettleSeconds, FRAME + 1e-6);
    EXPECT_NEAR(menuAt - closeAt, Tuning{}.menuDelay, FRAME + 1e-6);
    EXPECT_FALSE(ui.loadingScreen->ActiveSelf());
    EXPECT_FALSE(ui.raycast->ActiveSelf());
    EXPECT_EQ(ui.currState, UISTATE::MENU);
}

TEST(ScreenStartUp, MissingScreensAreReportedAndTheMenuStillComes) {
    // Created before the world so that warnings from the start-up are captured as well.
    engine::LogCapture log;
    // The names passed in are the screens that cannot be found; the other references must still be
    // filled.
    ScreenTestWorld screens({"Win", "Leave"});
    ASSERT_TRUE(screens.RunStartup());
    UIManager& ui = screens.Screens();
    EXPECT_FALSE(ui.win);
    EXPECT_FALSE(ui.uiWin);
    EXPECT_FALSE(ui.leave);
    EXPECT_TRUE(ui.lose && ui.raycast);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "Prefabs/UI/Win may not be found"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "Prefabs/UI/Leave may not be found"), 1);
    EXPECT_TRUE(ui.mainMenu->ActiveSelf());
    // With no win screen, a win still switches everything else and lifts the block.
    ui.UIState(UISTATE::WIN);
    screens.World().Frames(2);
    EXPECT_EQ(ui.currState, UISTATE::WIN);
    EXPECT_FALSE(ui.raycast->ActiveSelf());
}

// The store's screen table, changed by `change`.
ScreenTestWorld::StoreEdit EditTable(const std::function<void(nlohmann::json& table)>& change) {
    return [change](const std::filesystem::path& root) {
        const std::filesystem::path file = root / "Prefabs/UI/Screens.json";
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(file));
        change(doc["components"][0]["fields"]["table"]);
        std::ofstream(file) << doc.dump(2);
    };
}

nlohmann::json& StateRowOf(nlohmann::json& table, const char* state) {
    for (nlohmann::json& row : table["states"])
        if (row["state"] == state) return row;
    throw std::runtime_error(std::string("no row ") + state);
}

// A screen is its template and its row: with nothing else changed, the start-up loads it under the
// canvas in the row's drawing place, and the states' rows show and hide it.
TEST(ScreenStartUp, AScreenAddedToTheTableIsLoadedAndSwitchedByItsRows) {
    ScreenTestWorld screens({}, "", [](const std::filesystem::path& root) {
        std::ofstream(root / "Prefabs/UI/Extra.json")
            << R"({"name": "Extra", "components": [{"type": "RectTransform"}]})";
        EditTable([](nlohmann::json& table) {
            nlohmann::json& rows = table["screens"];
            rows.insert(rows.begin() + 5,
                        nlohmann::json::object({{"name", "Extra"}}));  // after the shop, before the settings
            StateRowOf(table, "MENU")["screens"].push_back(nlohmann::json::object({{"screen", "Extra"}, {"on", true}}));
            StateRowOf(table, "INGAME")["screens"].push_back(
                nlohmann::json::object({{"screen", "Extra"}, {"on", false}}));
        })(root);
    });
    ASSERT_TRUE(screens.RunStartup());
    UIManager& ui = screens.Screens();
    engine::Object* extra = ui.Screen("Extra");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->Parent(), ui.canvas.Get());
    EXPECT_TRUE(extra->ActiveSelf()) << "the menu's row shows it";
    const auto& children = ui.canvas->Children();
    auto at = [&](const engine::Object* screen) {
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == screen) return static_cast<int>(i);
        return -1;
    };
    EXPECT_EQ(at(extra), at(ui.shop.Get()) + 1) << "drawn in its row's place";
    EXPECT_EQ(at(ui.settings.Get()), at(extra) + 1);
    ui.UIState(UISTATE::INGAME);
    screens.World().Frames(2);
    EXPECT_FALSE(extra->ActiveSelf()) << "the battle's row hides it";
    EXPECT_TRUE(ui.gameplay->ActiveSelf());
}

// A table naming what is not there is told in a warning each, and the rest of it still works.
TEST(ScreenStartUp, ATableNamingWhatIsNotThereWarnsAndGoesOn) {
    engine::LogCapture log;
    ScreenTestWorld screens({}, "", EditTable([](nlohmann::json& table) {
                                table["screens"][1]["behaviours"].push_back("uiNothing");
                                table["screens"][1]["behaviours"].push_back("preloadSprites");
                                table["screens"][2]["field"] = "nowhere";
                                StateRowOf(table, "MENU")["enter"].push_back("Dance");
                            }));
    ASSERT_TRUE(screens.RunStartup());
    UIManager& ui = screens.Screens();
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "'uiNothing', which is no behaviour field of UIManager"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "'preloadSprites', which is no behaviour field of UIManager"), 1);
    EXPECT_GE(log.Count(engine::LogLevel::WARNING, "'nowhere', which is no screen field of UIManager"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "no step 'Dance'"), 1);
    EXPECT_FALSE(ui.gameplay) << "kept by name only";
    ASSERT_NE(ui.Screen("Gameplay"), nullptr);
    EXPECT_TRUE(ui.uiGameplay) << "its behaviours still found";
    EXPECT_TRUE(ui.mainMenu->ActiveSelf());
    EXPECT_EQ(ui.currState, UISTATE::MENU);
}

// The frame, counted from the first frame any screen after the loading screen is in, in which each
// of the table's screens is in (-1: never).
std::map<std::string, int> FramesScreensCameIn(ScreenTestWorld& screens) {
    UIManager& ui = screens.Screens();
    std::map<std::string, int> came;
    int frame = 0;
    int first = -1;
    screens.World().RunUntil([&] {
        for (const std::string& name : SCREENS())
            if (name != "Loading" && !came.count(name) && ui.Screen(name)) {
                if (first < 0) first = frame;
                came[name] = frame - first;
            }
        ++frame;
        return ui.StartupsDone() > 0;
    });
    return came;
}

// Making every screen in one frame held a phone's browser too long: a row's framesLater makes its
// screen in a later frame than the others, and a value out of range is told and made at once.
TEST(ScreenStartUp, ScreensAskedToComeLaterAreMadeInALaterFrame) {
    {
        ScreenTestWorld screens;
        const std::map<std::string, int> came = FramesScreensCameIn(screens);
        const nlohmann::json doc =
            nlohmann::json::parse(std::ifstream(std::string(SALVO_SOURCE_ASSETS) + "/Prefabs/UI/Screens.json"));
        int later = 0;
        for (const nlohmann::json& row : doc["components"][0]["fields"]["table"]["screens"]) {
            const std::string name = row["name"];
            if (name == "Loading") continue;
            ASSERT_TRUE(came.count(name)) << name;
            if (row.value("framesLater", 0) > 0) {
                ++later;
                EXPECT_GT(came.at(name), 0) << name << " is made after the first screens";
            } else {
                EXPECT_EQ(came.at(name), 0) << name << " is made with the first screens";
            }
        }
        EXPECT_GT(later, 0) << "the shipped table shares the making between frames";
    }
    for (const int framesLater : {-1, 1000}) {
        engine::LogCapture log;
        ScreenTestWorld screens({}, "", EditTable([&](nlohmann::json& table) {
                                    for (nlohmann::json& row : table["screens"])
                                        if (row["name"] == "Shop") row["framesLater"] = framesLater;
                                }));
        const std::map<std::string, int> came = FramesScreensCameIn(screens);
        ASSERT_TRUE(came.count("Shop")) << framesLater;
        EXPECT_EQ(came.at("Shop"), 0) << framesLater << ": made at once";
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING,
                            "screen 'Shop' asks to be made " + std::to_string(framesLater) + " frames later"),
                  1);
    }
}

// Without any screen table the manager says so once and the run goes on with no screens.
TEST(ScreenStartUp, NoScreenTableIsReportedOnce) {
    engine::LogCapture log;
    ScreenTestWorld screens(
        {}, "", [](const std::filesystem::path& root) { std::filesystem::remove(root / "Prefabs/UI/Screens.json"); });
    screens.World().Frames(120);
    UIManager& ui = screens.Screens();
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "no screen table could be read"), 1);
    EXPECT_FALSE(ui.mainMenu);
    EXPECT_EQ(ui.StartupsDone(), 1) << "the start-up still ends";
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "screen state MENU has no row in the screen table"), 1);
}

// ---- UIState, on stand-in screens ----

class ScreenStates : public ::testing::Test {
protected:
    ScreenStates() : ui(world.PlaceUIManager()) {}

    void ShowAll(bool on) {
        for (const std::string& name : SCREENS())
            if (name != "Raycast") ui.Screen(name)->SetActive(on);
    }
    std::string Shown() {
        std::string shown;
        for (const std::string& name : SCREENS())
            if (name != "Raycast" && ui.Screen(name)->ActiveSelf()) shown += (shown.empty() ? "" : " ") + name;
        return shown;
    }

    // Must stay declared before `ui`: members are initialised in order, and `ui` refers to an
    // object that this world creates.
    CoreTestWorld world;
    UIManager& ui;
};

TEST_F(ScreenStates, EachStateSwitchesItsScreens) {
    // The two columns together show what a state does to each screen. One listed in both is turned
    // on, one listed only from all is left as it was, and one in neither is turned off. For WIN,
    // Win is turned on, Gameplay and Lose are turned off, and the rest, such as Shop, keep their
    // state.
    struct Row {
        UISTATE state;
        const char* fromNone;  // what shows after the change, starting from no screen
        const char* fromAll;   // ... and starting from every screen
    };
    const Row rows[] = {
        {UISTATE::MENU, "MainMenu", "MainMenu Tutorial Transition"},
        {UISTATE::LEAVE, "Leave", "Loading MainMenu Gameplay Tutorial Shop Settings Win Lose Leave Transition"},
        {UISTATE::INGAME, "Gameplay", "Loading Gameplay Tutorial Settings Leave Transition"},
        {UISTATE::SETTINGS, "Settings", "Loading MainMenu Gameplay Tutorial Shop Settings Win Lose Leave Transition"},
        {UISTATE::WIN, "Win", "Loading MainMenu Tutorial Shop Settings Win Leave Transition"},
        {UISTATE::LOSE, "Lose", "Loading MainMenu Tutorial Shop Settings Lose Leave Transition"},
        {UISTATE::SHOP, "Shop", "Loading MainMenu Gameplay Tutorial Shop Settings Win Lose Leave Transition"},
    };
    for (const Row& row : rows) {
        for (bool all : {false, true}) {
            ShowAll(all);
            // Taken before the call so that a switch made inside UIState itself would be noticed.
            const std::string before = Shown();
            ui.UIState(row.state);
            EXPECT_TRUE(ui.raycast->ActiveSelf()) << "blocked while pending";
            EXPECT_EQ(Shown(), before) << "nothing switches inside the call";
            world.Frames(2);
            EXPECT_EQ(Shown(), all ? row.fromAll : row.fromNone) << "state " << static_cast<int>(row.state);
            EXPECT_EQ(ui.currState, row.state);
            EXPECT_FALSE(ui.raycast->ActiveSelf());
        }
    }
}

// A state the screen table has no row for (a value from a damaged record or a newer build) is said
// and changes no screen; the input block still lifts.
TEST_F(ScreenStates, AStateWithoutARowChangesNoScreen) {
    ShowAll(false);
    ui.mainMenu->SetActive(true);
    engine::LogCapture log;
    ui.UIState(static_cast<UISTATE>(99));
    world.Frames(2);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "has no row in the screen table"), 1);
    EXPECT_EQ(Shown(), "MainMenu");
    EXPECT_FALSE(ui.raycast->ActiveSelf());
    for (UISTATE state : {UISTATE::MENU, UISTATE::LEAVE, UISTATE::INGAME, UISTATE::SETTINGS, UISTATE::WIN,
                          UISTATE::LOSE, UISTATE::SHOP}) {
        ui.UIState(state);
        world.Frames(2);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "has no row in the screen table"), 1) << "every state has its row";
}

TEST_F(ScreenStates, WinWhilePausedStillShowsAndRestartsTime) {
    // A scale of 0 is how a pause looks to the game. A delay counted in game time would never end,
    // and the win screen would not come.
    engine::Time::SetTimeScale(0.0f);
    ui.UIState(UISTATE::WIN, 0.5f);
    world.Frames(2);
    EXPECT_FALSE(ui.win->ActiveSelf());
    ASSERT_GE(world.RunUntil([&] { return ui.win->ActiveSelf(); }), 0);
    EXPECT_NEAR(world.RealTime(), 0.5, 2 * FRAME) << "real time, not game time";
    EXPECT_EQ(world.GameTime(), 0.0) << "game time stood still until the switch";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    world.Frames(1);
    // The switch must have set the scale back to 1, so a single further frame is enough to move
    // game time.
    EXPECT_GT(world.GameTime(), 0.0);
}

TEST_F(ScreenStates, TwoPendingChangesBothHappenInTheOrderTheirDelaysEnd) {
    // Asked for first but due last: LEAVE lands at 0.2 s and SETTINGS at 0.5 s. A later request
    // neither cancels nor replaces an earlier one.
    ui.UIState(UISTATE::SETTINGS, 0.5f);
    ui.UIState(UISTATE::LEAVE, 0.2f);
    ASSERT_GE(world.RunUntil([&] { return ui.leave->ActiveSelf(); }), 0);
    EXPECT_EQ(ui.currState, UISTATE::LEAVE);
    EXPECT_FALSE(ui.settings->ActiveSelf());
    EXPECT_FALSE(ui.raycast->ActiveSelf()) << "the first switch already lifts the block";
    ASSERT_GE(world.RunUntil([&] { return ui.settings->ActiveSelf(); }), 0);
    EXPECT_EQ(ui.currState, UISTATE::SETTINGS);
    // Still shown because SETTINGS turns on its own screen and switches nothing off.
    EXPECT_TRUE(ui.leave->ActiveSelf());
}

TEST_F(ScreenStates, TutorialOverlayOnlyEverTurnsOn) {
    ui.SetActiveTutorial(false);
    EXPECT_FALSE(ui.tutorial->ActiveSelf());
    ui.SetActiveTutorial(true);
    EXPECT_TRUE(ui.tutorial->ActiveSelf());
    // Turning it off has no effect even when it is showing. MENU and INGAME leave it alone as
    // well, as the table above shows.
    ui.SetActiveTutorial(false);
    EXPECT_TRUE(ui.tutorial->ActiveSelf());
}

TEST(ScreenStatesInBattle, HiddenDisplayStillStartsTheBattle) {
    ScreenTestWorld screens;
    ASSERT_TRUE(screens.RunStartup());
    GameManager& game = screens.Game();
    UIManager& ui = screens.Screens();
    game.SetTutorial(false);
    for (bool hidden : {false, true}) {
        // With the flag set, the gameplay screen must end up inactive although the battle has
        // started. Both the battle flag and the screen are reset first, so the second pass cannot
        // succeed on what the first left behind.
        game.disableUIGameplay = hidden;
        game.SetIsGameplay(false);
        ui.gameplay->SetActive(false);
        ui.UIState(UISTATE::INGAME);
        screens.World().Frames(2);
        EXPECT_TRUE(game.IsGameplay()) << "EnableUI ran (hidden " << hidden << ")";
        EXPECT_EQ(ui.gameplay->ActiveSelf(), !hidden);
    }
}

// ---- The back key ----

TEST(ScreenBackKey, ActsByState) {
    struct Row {
        UISTATE state;
        bool pending;
        UISTATE after;
        bool leaveShown;
        int vibrations;
    };
    // Back in the menu opens the leave dialog (with a buzz); on the leave dialog it cancels (back to
    // the menu, with its own buzz); on settings it accepts; in the shop it does nothing, nor in a
    // battle not yet in play (in play it pauses: DialogsTest), and nothing while a change is pending.
    const Row rows[] = {
        {UISTATE::MENU, false, UISTATE::LEAVE, true, 1},     {UISTATE::LEAVE, false, UISTATE::MENU, false, 1},
        {UISTATE::SETTINGS, false, UISTATE::MENU, false, 1}, {UISTATE::SHOP, false, UISTATE::SHOP, false, 0},
        {UISTATE::INGAME, false, UISTATE::INGAME, false, 0}, {UISTATE::MENU, true, UISTATE::MENU, false, 0},
    };
    ScreenTestWorld screens;
    ASSERT_TRUE(screens.RunStartup());
    UIManager& ui = screens.Screens();
    auto& vibration = engine::Device::Instance().vibration;
    // All rows share one world, so each begins by moving to its own state and waiting for the
    // switch to land.
    for (const Row& row : rows) {
        ui.UIState(row.state);
        screens.RunRealSeconds(0.1);
        // Raising the blocker by hand imitates a pending change without starting one that could
        // land later and spoil the check.
        if (row.pending) ui.RaycastTarget(true);
        // Cleared just before the press, so the count covers only buzzes that the press causes.
        vibration.ClearRecord();
        screens.PressBack();
        if (row.pending) ui.RaycastTarget(false);
        // Gives a change set off by the press time to land. Checking straight away would also pass
        // rows where the change came late.
        screens.RunRealSeconds(0.6);
        EXPECT_EQ(ui.currState, row.after) << "back in state " << static_cast<int>(row.state);
        EXPECT_EQ(ui.leave->ActiveSelf(), row.leaveShown) << "back in state " << static_cast<int>(row.state);
        EXPECT_EQ(static_cast<int>(vibration.RequestCount()), row.vibrations) << static_cast<int>(row.state);
    }
}

TEST(ScreenBackKey, IgnoredBeforeTheBlockerIsLoaded) {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    screens.World().Frames(1);
    // Confirms that the press really falls in the early phase, when the reference to the blocker
    // is still empty.
    ASSERT_FALSE(ui.raycast);
    screens.PressBack();
    ASSERT_TRUE(screens.RunStartup());
    // The extra wait would reveal a press that had been remembered and acted on after start-up:
    // the leave dialog would be open.
    screens.RunRealSeconds(0.2);
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FALSE(ui.leave->ActiveSelf());
}

}  // namespace
