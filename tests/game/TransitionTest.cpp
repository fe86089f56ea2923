/*
 * Drives the screen cover that hides a stage reload or the start of a battle, and the loading
 * screen on its own. A transition shrinks the cover from its open scale, fades the logo in,
 * changes the stage or view behind it, then opens again and hides itself. The cover and logo run
 * on real time while the reload waits for game time, so the tests advance the two clocks
 * separately. The loading-screen tests use one prefab in a bare world and step it by game time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestWorld.h"
#include "ScreenTestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/render/scene/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Slider.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UILoading.h"
#include "game/screens/UIManager.h"
#include "game/screens/UITransition.h"

using namespace game;

using screentest::ScreenStore;
using screentest::ScreenTestWorld;

namespace {

// One frame, added to or taken from waits so that a check falls clearly on one side of an
// animation's end.
constexpr double FRAME = 1.0 / 60.0;

class Transitions : public ::testing::Test {
protected:
    // The start-up creates the overlay and the first stage, so it must succeed before either is
    // looked at.
    void SetUp() override {
        ASSERT_TRUE(screens.RunStartup());
        ASSERT_TRUE(ui.uiTransition && ui.uiTransition->background && ui.uiTransition->logo);
        stageBefore.Reset(game.Environment());
        ASSERT_TRUE(stageBefore);
    }
    float CoverScale() const { return ui.uiTransition->background->GetObject().LocalScale().x; }
    float LogoAlpha() const { return ui.uiTransition->logo->Alpha(); }
    bool Covering() const { return ui.transition->ActiveSelf(); }

    // Must stay above the two references, which are bound from it in declaration order.
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    GameManager& game = screens.Game();
    // Stage roots are compared by reference: a new one may be made where the old one was.
    engine::Ref<engine::Object> stageBefore;
};

TEST_F(Transitions, CoverMovesWhilePausedButTheReloadWaitsForTimeToRun) {
    engine::Time::SetTimeScale(0.0f);
    ui.StartTransition(0.0f, false);
    // Only real time passes here, as the time scale is 0; the two extra frames carry the cover
    // past its end.
    screens.RunRealSeconds(Tuning::Current().transitionScaleSeconds + 2 * FRAME);
    EXPECT_FLOAT_EQ(CoverScale(), Tuning::Current().transitionCoverScale);
    screens.RunRealSeconds(Tuning::Current().logoInSeconds + FRAME);
    EXPECT_FLOAT_EQ(LogoAlpha(), 1.0f);
    screens.RunRealSeconds(2.0);
    EXPECT_TRUE(Covering()) << "held at the reload";
    EXPECT_EQ(game.Environment(), nullptr) << "the old stage went, no new one came";
    EXPECT_EQ(ui.currState, UISTATE::MENU);

    engine::Time::SetTimeScale(1.0f);
    // RunUntil gives a negative result when the condition is not met in time, so this also fails
    // if the cover never lifts.
    ASSERT_GE(screens.World().RunUntil([&] { return !Covering(); }), 0);
    // The reference turns false once its object has been destroyed, which proves that the old
    // stage itself went.
    EXPECT_FALSE(stageBefore);
    EXPECT_NE(game.Environment(), nullptr) << "a new stage";
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FALSE(game.IsGameplay());
    EXPECT_FLOAT_EQ(CoverScale(), Tuning::Current().transitionOpenScale);
    EXPECT_FLOAT_EQ(LogoAlpha(), 0.0f);
}

TEST_F(Transitions, ReloadEndsInTheMenuOrInARunningBattle) {
    struct Row {
        bool retry;
        UISTATE state;
        bool gameplay;
    };
    // The second row starts from the menu the first one left, so the retry has to start the battle
    // by itself.
    for (const Row row : {Row{false, UISTATE::MENU, false}, Row{true, UISTATE::INGAME, true}}) {
        engine::Ref<engine::Object> stage(game.Environment());
        ui.StartTransition(0.0f, row.retry);
        bool gameplayWhileCovered = false;
        // The condition doubles as a probe: it is evaluated as the frames go by, so it catches a
        // battle that starts while the cover is still up, which a check after the loop would miss.
        ASSERT_GE(screens.World().RunUntil([&] {
            if (Covering() && game.IsGameplay()) gameplayWhileCovered = true;
            return !Covering();
        }),
                  0);
        EXPECT_FALSE(stage) << "retry " << row.retry;
        EXPECT_NE(game.Environment(), nullptr);
        EXPECT_EQ(ui.currState, row.state) << "retry " << row.retry;
        EXPECT_EQ(game.IsGameplay(), row.gameplay) << "retry " << row.retry;
        EXPECT_FALSE(gameplayWhileCovered) << "the battle runs only once the cover has gone";
        EXPECT_EQ(ui.mainMenu->ActiveSelf(), !row.retry);
    }
}

TEST_F(Transitions, PlayCoversEntersTheBattleViewAndKeepsTheStage) {
    ui.StartTransitionPlay();
    screens.RunRealSeconds(0.3);
    EXPECT_EQ(ui.currState, UISTATE::MENU) << "still behind the cover";
    ASSERT_GE(screens.World().RunUntil([&] { return !Covering(); }), 0);
    EXPECT_EQ(ui.currState, UISTATE::INGAME);
    // Unlike StartTransition, play must not reload: the stage is the one from SetUp.
    EXPECT_EQ(game.Environment(), stageBefore.Get());
    engine::Object& camera = game.cam->GetObject();
    const glm::vec3 at = camera.Position();
    EXPECT_NEAR(at.x, 0.0f, 1e-4f);
    EXPECT_NEAR(at.y, 4.65f, 1e-4f);
    EXPECT_NEAR(at.z, -15.0f, 1e-4f);
    EXPECT_NEAR(camera.EulerAngles().x, 11.0f, 1e-3f);
}

TEST_F(Transitions, SecondTransitionRestartsTheCoverFromOpen) {
    ui.StartTransition(0.0f, false);
    screens.RunRealSeconds(0.2);
    // These two checks make sure that the first cover is caught midway; otherwise the restart
    // below would prove nothing.
    ASSERT_LT(CoverScale(), Tuning::Current().transitionOpenScale);
    ASSERT_GT(CoverScale(), Tuning::Current().transitionCoverScale);
    ui.StartTransition(0.0f, false);
    screens.World().Frames(1);
    // A cover that carried on from where it was would be smaller still after this frame.
    EXPECT_GT(CoverScale(), 5.0f) << "the new cover starts again near 6";
    ASSERT_GE(screens.World().RunUntil([&] { return !Covering(); }), 0);
    EXPECT_EQ(ui.currState, UISTATE::MENU);
}

// ---- The loading screen, alone ----

class LoadingScreen : public ::testing::Test {
protected:
    // The world is built on the store's root, so the store is declared first. A fatal assertion
    // cannot be used in a constructor, so a failed load leaves the pointer null for SetUp to
    // report.
    LoadingScreen() : world(store.Root()) {
        engine::Object* canvas = world.Scene().CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::Object* screen = engine::Prefab::Instantiate(world.Resources(), "Prefabs/UI/Loading", canvas);
        loading = screen ? screen->GetComponent<UILoading>() : nullptr;
    }
    void SetUp() override { ASSERT_TRUE(loading && loading->loadingBar && loading->loading); }
    std::string Shown() const { return loading->loading->GetText(); }
    void RunSeconds(double seconds) {
        // The small allowance keeps rounding in the summed frame times from costing an extra
        // frame.
        const double until = world.GameTime() + seconds - 1e-6;
        world.RunUntil([&] { return world.GameTime() >= until; });
    }

    ScreenStore store;
    coretest::CoreTestWorld world;
    UILoading* loading = nullptr;
};

TEST_F(LoadingScreen, FirstStepHeadsForTwiceItsSize) {
    world.Frames(1);
    // The bar runs ahead of the progress made: currValue becomes 0.1 while the slider glides to
    // 0.2 over 0.3 s.
    loading->AddLoadingBar(0.1f);
    EXPECT_FLOAT_EQ(loading->currValue, 0.1f);
    RunSeconds(0.15);
    const float halfway = loading->loadingBar->Value();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 0.2f);
    RunSeconds(0.15 + FRAME);
    EXPECT_FLOAT_EQ(loading->loadingBar->Value(), 0.2f);
}

TEST_F(LoadingScreen, PercentTextShowsTheWholePercentOfTheBar) {
    // The percentage is cut off, not rounded: 0.999 gives 99, so 100% appears only when the bar is
    // full.
    const std::pair<float, const char*> rows[] = {
        {0.0f, "LOADING...0%"}, {0.5f, "LOADING...50%"}, {0.999f, "LOADING...99%"}, {1.0f, "LOADING...100%"}};
    for (const auto& [value, text] : rows) EXPECT_EQ(UILoading::PercentText(value), text);
    world.Frames(1);
    ASSERT_TRUE(loading->isPercent);
    loading->loadingBar->SetValue(0.5f);
    // The text is refreshed at intervals, so a new bar value needs one whole interval to appear.
    RunSeconds(Tuning::Current().loadingPercentRefreshSeconds + FRAME);
    EXPECT_EQ(Shown(), "LOADING...50%");
}

TEST_F(LoadingScreen, DotsCycleEveryThreeSeconds) {
    loading->isPercent = false;  // before its first frame, when the text routine starts
    const char* expected[] = {"Loading", "Loading.", "Loading..", "Loading...", "Loading", "Loading."};
    world.Frames(1);
    const double start = world.GameTime();
    for (int step = 0; step < 6; ++step) {
        // Samples 0.1 s after each change, clear of the boundary. Targets are counted from the
        // start, so frame rounding does not add up over the six steps. Step 4 is back at no dots.
        const double at = start + step * Tuning::Current().loadingDotSeconds + 0.1;
        world.RunUntil([&] { return world.GameTime() >= at; });
        EXPECT_EQ(Shown(), expected[step]) << "at " << step * Tuning::Current().loadingDotSeconds << " s";
    }
}

TEST_F(LoadingScreen, FadePlaysCloseThenHidesTheScreen) {
    world.Frames(1);
    loading->FadeAnimation();
    ASSERT_TRUE(loading->anim);
    EXPECT_EQ(loading->anim->CurrentState(), UILoading::CLOSE_STATE);
    // Two frames before the end the screen must still show; the three frames that follow take it
    // one frame past the end.
    RunSeconds(Tuning::Current().loadingCloseSeconds - 2 * FRAME);
    EXPECT_TRUE(loading->GetObject().ActiveSelf());
    RunSeconds(3 * FRAME);
    EXPECT_FALSE(loading->GetObject().ActiveSelf());
}

}  // namespace
