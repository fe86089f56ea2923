/*
 * Drives a GameManager and its UIManager through a simulated world, frame by frame, and checks the
 * stage, camera, sea, money, level and screen that result. The rule tests call static functions
 * directly; the others place the managers, run loading routines to their end or for a number of
 * frames, and read the state back. A battle is imitated by loading a level, setting the gameplay
 * flag and calling FinishGame, after which the finish routine works through timed steps. Timing
 * checks compare the world's game or real clock with a start value taken before the call.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/time/Time.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/battle/ObjectPooler.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

using namespace game;

using coretest::CoreTestWorld;
using coretest::TempFolder;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// One frame of the simulated clock in seconds. Routines move on at frame boundaries, so timing
// checks allow them to be up to this much late.
constexpr double FRAME = 1.0 / 60.0;

// A loaded game: a game manager and a screen manager placed as in the main scene, preloaded.
class LoadedGame : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can use both pointers and
    // the loaded stage without checking them again.
    void SetUp() override {
        game = &world.PlaceGameManager();
        ui = &world.PlaceUIManager();
        ASSERT_TRUE(world.Preload(*game));
    }
    // Sets the level and reloads the stage for it.
    void LoadAtLevel(int level) {
        // The level must be set first, because the load chooses its stage from it.
        game->SetLevel(level);
        ASSERT_TRUE(world.RunToEnd(game->LoadLevel()));
    }
    // Gives a placeholder name when no stage is loaded, so a failed load shows up as a readable
    // mismatch instead of a null dereference.
    std::string StageName() const {
        LevelController* stage = game->LevelController();
        return stage ? stage->GetObject().name : "(none)";
    }

    CoreTestWorld world;
    // Both pointers are borrowed from objects placed in the world; the fixture does not delete
    // them.
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
};

TEST(GameManagerStage, LevelsUpToThirtyLoadTheirOwnStage) {
    for (int level = 1; level <= 30; ++level) EXPECT_EQ(GameManager::ChooseStage(level), level);
}

// Over many seeded draws: which stages each level past 30 can give, and that it gives all of them.
TEST(GameManagerStage, LevelsPastThirtyDrawByTheRule) {
    // The 27 stages from 1 to 30 that are not multiples of ten.
    std::set<int> notTens;
    for (int s = 1; s <= 30; ++s)
        if (s % 10 != 0) notTens.insert(s);
    const std::set<int> tens{10, 20, 30};
    // A level divisible by ten may draw only 10, 20 or 30, and other levels only the rest: 40 can
    // give 20, while 31 cannot.
    const std::map<int, std::set<int>> allowed{{31, notTens}, {40, tens},     {45, notTens}, {50, tens},
                                               {100, tens},   {101, notTens}, {1000, tens}};
    // A fixed seed makes the draws the same on each run. With 3000 draws over at most 27 stages,
    // an even draw gives each about 111 hits, so a stage that is never seen points to the rule and
    // not to chance.
    engine::Random::Seed(20261223);
    for (const auto& [level, stages] : allowed) {
        std::set<int> seen;
        for (int draw = 0; draw < 3000; ++draw) {
            int stage = GameManager::ChooseStage(level);
            ASSERT_TRUE(stages.count(stage)) << "level " << level << " drew stage " << stage;
            seen.insert(stage);
        }
        // The loop has already ruled out stages that are not allowed, so a difference here means
        // one was never drawn.
        EXPECT_EQ(seen, stages) << "level " << level << " never drew some of its stages";
    }
}

// The pairs sit on both sides of each boundary: stage 10 still belongs to group 0 and stage 11
// starts group 1, as (stage - 1) / 10 in whole numbers gives.
TEST(GameManagerStage, MaterialGroupPerTenStages) {
    const std::pair<int, int> cases[] = {{1, 0}, {10, 0}, {11, 1}, {20, 1}, {21, 2}, {30, 2}};
    for (auto [stage, group] : cases) EXPECT_EQ(GameManager::MaterialGroup(stage), group) << stage;
}

// The table fits 200 plus 50 for each full ten levels: level 9 gives 200, level 25 gives 200 + 2 *
// 50 = 300, level 100 gives 700.
TEST(GameManagerFinish, WinBonusTable) {
    const std::pair<int, int> cases[] = {{1, 200}, {9, 200}, {10, 250}, {25, 300}, {100, 700}};
    for (auto [level, bonus] : cases) EXPECT_EQ(GameManager::WinBonus(level), bonus) << level;
}

// The first argument is the horizontal angle, the second width over height. The result is 2 *
// atan(tan(h / 2) / aspect): for 40 degrees at 0.5, tan 20 = 0.364, doubled to 0.728, whose arc
// tangent is 36.05 degrees, so 72.1. A square picture leaves the angle unchanged.
TEST(GameManagerView, VerticalFieldOfView) {
    EXPECT_NEAR(GameManager::CalcVertivalFOV(40.0f, 0.5f), 72.1f, 0.05f);
    EXPECT_NEAR(GameManager::CalcVertivalFOV(40.0f, 1.0f), 40.0f, 1e-4f);
    EXPECT_NEAR(GameManager::CalcVertivalFOV(90.0f, 2.0f), 53.13f, 0.01f);
}

TEST(GameManagerView, SceneStartSetsTheCameraForTheScreenShape) {
    CoreTestWorld world;
    // Set before the manager is placed and its first frame runs, since that is when the camera is
    // fitted. 500 by 1000 is an aspect of 0.5, which gives the same 72.1 degrees as the formula
    // test.
    engine::Device::Instance().screen.SetResolution(500, 1000, true);
    GameManager& game = world.PlaceGameManager();
    world.Frames(1);
    EXPECT_NEAR(game.cam->fieldOfView, 72.1f, 0.05f);
}

TEST_F(LoadedGame, PreloadSetsTheDeviceUpAndLoadsTheFirstStage) {
    auto& screen = engine::Device::Instance().screen;
    EXPECT_EQ(screen.TargetFrameRate(), 60);
    EXPECT_EQ(screen.SleepTimeout(), engine::Screen::NEVER_SLEEP);
    EXPECT_FALSE(engine::Engine::Current()->GetInput().MultiTouchEnabled());
    EXPECT_EQ(StageName(), "Stage1");
    EXPECT_EQ(game->CurrLevel(), 1);
}

// Runs the bare Preload routine, unlike the fixture's world.Preload, after which a stage is
// already there. Code that follows Preload therefore cannot count on LevelController being set.
TEST(GameManagerLoad, PreloadEndsWhileTheStageIsStillLoading) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    const std::uint64_t start = world.FixedSteps();
    ASSERT_TRUE(world.RunToEnd(game.Preload()));
    EXPECT_EQ(world.FixedSteps() - start, 1u) << "preload waits one fixed step";
    EXPECT_EQ(game.LevelController(), nullptr);
    // RunUntil gives a negative number when the condition is not met within its frame limit.
    ASSERT_GE(world.RunUntil([&] { return game.LevelController() != nullptr; }), 0);
}

TEST_F(LoadedGame, StageIsInstantiatedUnderTheObjectParentAndInitialised) {
    // Created after the fixture's own load of stage 1, so the messages counted below come from
    // this load.
    LogCapture log;
    LoadAtLevel(7);
    LevelController* stage = game->LevelController();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetObject().name, "Stage7");
    EXPECT_EQ(stage->GetObject().Parent(), game->objectParent.Get());
    EXPECT_EQ(game->Environment(), &stage->GetObject());
    ASSERT_EQ(stage->childNodes.size(), 2u) << "Init read the nodes";
    EXPECT_EQ(stage->childNodes[0]->name, "Node1");
    EXPECT_EQ(stage->childNodes[1]->name, "Node2");
    // A normal load says which stage it read, as information: no warning.
    EXPECT_EQ(log.Count(LogLevel::INFO, "stage 7 from 'Prefabs/Stages/Stage7'"), 1);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Prefabs/Stages/Stage7"), 0);
}

TEST_F(LoadedGame, ReloadingKeepsOneStageAndResetsTheBattle) {
    // Every value set from here to the load differs from the one expected after it, so a reset
    // step that is left out shows up in its own check.
    game->SetTempMoney(321);
    game->SetKillCount(4);
    game->SetIsPerfectShot(true);
    game->SetIsGameplay(true);
    game->cam->GetObject().SetPosition({1, 1, 1});
    dynamic_cast<CameraMovement&>(*game->camMove).offset = {0, 0, 0};
    game->water->SetPosition({0, 0, 99});
    engine::Object* tile = world.Scene().CreateObject("Tile");
    ObjectPooler* pooler = ObjectPooler::Instance();
    ASSERT_NE(pooler, nullptr);
    // The tile is entered in the pooler's list by hand and is active, so finding it inactive later
    // shows that the load reset the pools.
    pooler->allEnvis.emplace_back(tile);

    LoadAtLevel(12);
    // Gives the replaced stage a frame to go before the stages are counted.
    world.Frames(1);
    EXPECT_EQ(world.Scene().CountObjectsOfType<LevelController>(true), 1);
    EXPECT_EQ(StageName(), "Stage12");
    EXPECT_EQ(game->TempMoney(), 0);
    EXPECT_EQ(game->KillCount(), 0);
    EXPECT_FALSE(game->IsPerfectShot());
    EXPECT_FALSE(game->IsGameplay());
    EXPECT_FALSE(tile->ActiveSelf()) << "the pools were reset";
    const glm::vec3 camera = game->cam->GetObject().Position();
    EXPECT_NEAR(glm::distance(camera, Tuning::Current().menuCameraPosition), 0.0f, 1e-4f);
    const glm::vec3 euler = game->cam->GetObject().EulerAngles();
    EXPECT_NEAR(euler.x, 15.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 229.0f, 1e-3f) << "-131 read back in [0, 360)";
    EXPECT_EQ(dynamic_cast<CameraMovement&>(*game->camMove).offset, Tuning{}.menuCameraOffset);
    EXPECT_EQ(game->water->Position(), glm::vec3(0.0f));
}

TEST(GameManagerLoad, FirstLoadMakesAndRemovesAnEmptyEnvironment) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    world.Frames(1);
    game.SetLevel(3);
    // Run starts the routine without driving it to its end, so the check that follows, with no
    // frame in between, sees the placeholder made in the routine's first stretch.
    world.Host().Run(game.LoadLevel());
    EXPECT_NE(world.Scene().FindByName("Environment"), nullptr);
    ASSERT_GE(world.RunUntil([&] { return game.LevelController() != nullptr; }), 0);
    EXPECT_EQ(world.Scene().FindByName("Environment"), nullptr);
}

TEST(GameManagerLoad, MaterialsFollowTheStageGroup) {
    struct Case {
        int level;
        const char* sea;
        const char* sky;
    };
    // Level 40 draws its stage from 10, 20 and 30, so its names cannot be fixed here and are
    // worked out from the stage drawn: stage 20 is group 1, hence Sea2 and Sky2.
    const Case cases[] = {{10, "Sea1", "Sky1"}, {11, "Sea2", "Sky2"}, {30, "Sea3", "Sky3"}, {40, nullptr, nullptr}};
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    engine::Random::Seed(5);
    // All cases share one world, so each load also has to replace the materials left by the one
    // before.
    for (const Case& c : cases) {
        game.SetLevel(c.level);
        ASSERT_TRUE(world.RunToEnd(game.LoadLevel()));
        const int group = GameManager::MaterialGroup(game.CurrLevel());
        const std::string sea = c.sea ? c.sea : "Sea" + std::to_string(group + 1);
        const std::string sky = c.sky ? c.sky : "Sky" + std::to_string(group + 1);
        ASSERT_NE(game.waterRender->material, nullptr);
        EXPECT_EQ(game.waterRender->material->name, sea) << "level " << c.level;
        ASSERT_NE(engine::RenderSettings::Current().skybox, nullptr);
        EXPECT_EQ(engine::RenderSettings::Current().skybox->name, sky) << "level " << c.level;
        // The name matches but the object must be another one: changes made to the sea's material
        // during play then stay off the asset that later loads use.
        EXPECT_NE(game.waterRender->material.get(), game.waterMat[group].Get()) << "the shared asset is not handed out";
    }
}

TEST_F(LoadedGame, LevelsPastThirtyLoadTheDrawnStage) {
    engine::Random::Seed(77);
    for (int level : {31, 40, 57, 90}) {
        LoadAtLevel(level);
        // After a load CurrLevel is the stage drawn, not the level the player is on, which Level
        // keeps.
        const int stage = game->CurrLevel();
        EXPECT_EQ(StageName(), "Stage" + std::to_string(stage)) << "level " << level;
        if (level % 10 == 0)
            EXPECT_EQ(stage % 10, 0) << "level " << level;
        else
            EXPECT_NE(stage % 10, 0) << "level " << level;
    }
}

TEST(GameManagerLoad, AMissingStageIsLoggedAndTheNextLoadWorks) {
    TempFolder assets;
    // The asset folder holds stage 2 alone, so the preload at level 1 finds no template.
    std::filesystem::create_directories(assets.Path() / "Prefabs/Stages");
    std::filesystem::copy_file(CoreTestWorld::StoreRoot() / "Prefabs/Stages/Stage2.json",
                               assets.Path() / "Prefabs/Stages/Stage2.json");
    CoreTestWorld world(assets.Path());
    GameManager& game = world.PlaceGameManager();
    LogCapture log;
    world.Host().Run(game.Preload());
    // A fixed number of frames, since waiting for a stage would never succeed here.
    world.Frames(30);
    EXPECT_EQ(game.LevelController(), nullptr);
    EXPECT_GE(log.Count(LogLevel::WARNING, "stage template 'Prefabs/Stages/Stage1' is missing"), 1);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
    game.SetLevel(2);
    ASSERT_TRUE(world.RunToEnd(game.LoadLevel()));
    ASSERT_NE(game.LevelController(), nullptr);
    EXPECT_EQ(game.LevelController()->GetObject().name, "Stage2");
}

TEST_F(LoadedGame, SeaFollowsTheVesselOnlyDuringABattle) {
    engine::Object* vessel = world.Scene().CreateObject("Vessel");
    // All three coordinates are non-zero, so the checks can tell that the sea takes z alone and
    // keeps x and y at 0.
    vessel->SetPosition({3, 1, 42});
    game->SetPlayer(vessel);
    world.Frames(1);
    EXPECT_EQ(game->water->Position(), glm::vec3(0.0f));
    game->SetIsGameplay(true);
    world.Frames(1);
    EXPECT_EQ(game->water->Position(), glm::vec3(0, 0, 42));
    game->SetIsGameplay(false);
    // The vessel moves on after the battle flag is cleared; the sea has to stay at 42 and not jump
    // to 80.
    vessel->SetPosition({0, 0, 80});
    world.Frames(1);
    EXPECT_EQ(game->water->Position(), glm::vec3(0, 0, 42));
}

// When the finish routine asks for a screen: the input blocker goes up in the call to UIState.
double TimeUntilScreenAsked(CoreTestWorld& world, UIManager& ui, double start) {
    // The limit is 600 frames, 10 s of game time. Its result is not checked here: on a timeout the
    // time returned is far beyond the callers' upper bounds, so they fail.
    world.RunUntil([&] { return ui.raycast->ActiveSelf(); }, 600);
    return world.GameTime() - start;
}

TEST_F(LoadedGame, WinShowsTheWinScreenAfterThreeSecondsThenRaisesTheLevel) {
    LoadAtLevel(25);
    game->SetIsGameplay(true);
    game->SetTempMoney(100);
    const double start = world.GameTime();
    game->FinishGame(true);
    // 100 earned plus the bonus of 300, before any frame has run.
    EXPECT_EQ(game->TempMoney(), 400) << "bonus 300 at level 25, added at once";
    EXPECT_FALSE(game->IsGameplay());

    const double asked = TimeUntilScreenAsked(world, *ui, start);
    // The small margin absorbs rounding in the summed frame times.
    EXPECT_GE(asked, 3.0 - 1e-6);
    EXPECT_LT(asked, 3.0 + FRAME + 1e-6);
    EXPECT_EQ(game->Level(), 25);
    // The blocker goes up in the request, but the screen itself changes a frame later.
    world.Frames(1);
    EXPECT_EQ(ui->currState, UISTATE::WIN);
    EXPECT_TRUE(ui->win->ActiveSelf());

    // The level rises one second after the screen is asked for, 4 s after the finish. Until then
    // it still reads 25.
    world.RunUntil([&] { return game->Level() != 25; }, 600);
    EXPECT_EQ(game->Level(), 26);
    EXPECT_NEAR(world.GameTime() - start, 4.0, FRAME + 1e-6);
}

TEST_F(LoadedGame, LossShowsTheLoseScreenAfterOneSecondAndKeepsTheLevel) {
    LoadAtLevel(9);
    game->SetIsGameplay(true);
    game->SetTempMoney(75);
    const double start = world.GameTime();
    game->FinishGame(false);
    const double asked = TimeUntilScreenAsked(world, *ui, start);
    EXPECT_GE(asked, 1.0 - 1e-6);
    EXPECT_LT(asked, 1.0 + FRAME + 1e-6);
    // Five more seconds, well past the 4 s at which a win would raise the level, so a late raise
    // would be caught.
    world.Frames(300);
    EXPECT_EQ(ui->currState, UISTATE::LOSE);
    EXPECT_TRUE(ui->lose->ActiveSelf());
    EXPECT_EQ(game->Level(), 9);
    EXPECT_EQ(game->TempMoney(), 75);
}

TEST_F(LoadedGame, ABattleEndsOnlyOnce) {
    LoadAtLevel(10);
    game->SetIsGameplay(true);
    game->FinishGame(true);
    // The first call has already cleared the gameplay flag, so this one is ignored. Money stays at
    // 250, the bonus for level 10 paid once.
    game->FinishGame(false);
    EXPECT_EQ(game->TempMoney(), 250);
    bool lost = false;
    // Looks at every frame, as a lose screen shown briefly and then replaced would be missed by a
    // check at the end.
    for (int frame = 0; frame < 400; ++frame) {
        world.Frames(1);
        lost = lost || ui->currState == UISTATE::LOSE || ui->lose->ActiveSelf();
    }
    EXPECT_FALSE(lost);
    EXPECT_EQ(ui->currState, UISTATE::WIN);
    EXPECT_EQ(game->Level(), 11);
}

TEST_F(LoadedGame, ANewBattlesFinishReplacesThePendingOne) {
    LoadAtLevel(5);
    game->SetIsGameplay(true);
    game->FinishGame(true);
    // One second in, the win is still inside its 3 s wait and has shown nothing.
    world.Frames(60);
    // Without this the second FinishGame would be ignored, because the first one ended the battle.
    game->SetIsGameplay(true);
    game->FinishGame(false);
    world.Frames(400);
    EXPECT_EQ(ui->currState, UISTATE::LOSE);
    EXPECT_FALSE(ui->win->ActiveSelf());
    EXPECT_EQ(game->Level(), 5) << "the stopped win never raised the level";
}

TEST_F(LoadedGame, FinishOutsideABattleIsIgnored) {
    game->FinishGame(true);
    world.Frames(400);
    EXPECT_EQ(game->TempMoney(), 0);
    EXPECT_EQ(game->Level(), 1);
    // The blocker staying down shows that no screen was even asked for.
    EXPECT_FALSE(ui->raycast->ActiveSelf());
    EXPECT_EQ(ui->currState, UISTATE::MENU);
}

TEST_F(LoadedGame, WinUnderAPauseWaitsForGameTime) {
    LoadAtLevel(1);
    game->SetIsGameplay(true);
    game->FinishGame(true);
    engine::Time::SetTimeScale(0.0f);
    // Ten seconds of frames with game time standing still: the 3 s wait makes no progress.
    world.Frames(600);
    EXPECT_EQ(ui->currState, UISTATE::MENU);
    engine::Time::SetTimeScale(1.0f);
    // 250 frames are about 4.17 s, just enough for the screen at 3 s and the level at 4 s.
    world.Frames(250);
    EXPECT_EQ(ui->currState, UISTATE::WIN);
    EXPECT_EQ(game->Level(), 2);
}

TEST(UIManagerState, SwitchesAfterItsRealTimeDelayEvenWhilePaused) {
    CoreTestWorld world;
    UIManager& ui = world.PlaceUIManager();
    engine::Time::SetTimeScale(0.0f);
    // Even a delay of zero defers the switch to the next frame, so callers cannot read the new
    // state straight after the call.
    ui.UIState(UISTATE::WIN, 0.0f);
    EXPECT_TRUE(ui.raycast->ActiveSelf()) << "touches are blocked at once";
    EXPECT_FALSE(ui.win->ActiveSelf()) << "never inside the call";
    world.Frames(1);
    EXPECT_TRUE(ui.win->ActiveSelf());
    EXPECT_EQ(ui.currState, UISTATE::WIN);
    EXPECT_FALSE(ui.raycast->ActiveSelf());
    // The scale was set to 0 above and is back at 1 once the switch is done, so the second switch
    // runs unpaused.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    const double start = world.RealTime();
    ui.UIState(UISTATE::MENU, 0.4f);
    ASSERT_GE(world.RunUntil([&] { return ui.currState == UISTATE::MENU; }), 0);
    EXPECT_NEAR(world.RealTime() - start, 0.4, FRAME + 1e-6);
    EXPECT_TRUE(ui.mainMenu->ActiveSelf());
    EXPECT_FALSE(ui.win->ActiveSelf());
}

TEST(UIManagerState, InGameLeavesTheDisplayHiddenWhenTheGameManagerSaysSo) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    UIManager& ui = world.PlaceUIManager();
    game.disableUIGameplay = true;
    ui.UIState(UISTATE::INGAME);
    world.Frames(1);
    EXPECT_EQ(ui.currState, UISTATE::INGAME);
    EXPECT_FALSE(ui.gameplay->ActiveSelf());
    game.disableUIGameplay = false;
    // Asking again for the state already current is not skipped: it reads the flag anew and shows
    // the display.
    ui.UIState(UISTATE::INGAME);
    world.Frames(1);
    EXPECT_TRUE(ui.gameplay->ActiveSelf());
}

}  // namespace

namespace {

// With reduced motion the camera rig does not shake, and the swing to the battle view starts
// gently (the standard swing is at its fastest at once).
TEST(ReducedMotion, NoShakeAndAGentleSwing) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "standard");
        CoreTestWorld world;
        GameManager& game = world.PlaceGameManager();
        ASSERT_TRUE(world.Preload(game));
        game.SetReducedMotion(reduced);
        engine::Object* rig = game.cam->GetObject().Parent();
        ASSERT_NE(rig, nullptr);
        const glm::vec3 still = rig->LocalPosition();
        CameraMovement::Shake();
        world.Frames(3);
        // One comparison serves both runs: the rig must be exactly at rest with reduced motion and
        // must have moved without it.
        EXPECT_EQ(rig->LocalPosition() == still, reduced) << "shaken only without reduced motion";

        CameraMovement& swing = dynamic_cast<CameraMovement&>(*game.camMove);
        // Puts the offset back to the menu view, from which the share below is measured.
        swing.ResetCam();
        swing.StartCam();
        world.Frames(6);  // a tenth of the swing
        // The part of the way from menu to battle offset covered so far, 0 to 1. A steady swing
        // would give 0.1 after a tenth of its time; easing in stays below that and a fast start
        // goes beyond it.
        const float share = (swing.offset.y - Tuning{}.menuCameraOffset.y) /
                            (Tuning{}.battleCameraOffset.y - Tuning{}.menuCameraOffset.y);
        if (reduced)
            EXPECT_LT(share, 0.1f) << "eases in";
        else
            EXPECT_GT(share, 0.15f) << "starts fast";
    }
}

// The shake is the rig's: a volley fired while a hit still shakes it (and every such overlap of a
// long session) leaves the rig where it rests once the shaking is over, never a little lower or
// aside each time, so the battle view stays the one the stages are laid out for.
TEST(CameraShake, OverlappingShakesLeaveTheRigAtRest) {
    CoreTestWorld world;
    GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    engine::Object* rig = game.cam->GetObject().Parent();
    ASSERT_NE(rig, nullptr);
    // Taken once, before all the shaking, so drift adds up over the 6 * 20 = 120 shakes and cannot
    // hide in a fresh starting point.
    const glm::vec3 rest = rig->LocalPosition();
    for (int frames : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE("a shake every " + std::to_string(frames) + " frames");
        for (int i = 0; i < 20; ++i) {
            CameraMovement::Shake();
            world.Frames(frames);
        }
        // Waits out the last shake; the two extra frames cover the fraction lost in the cast.
        world.Frames(static_cast<int>(Tuning{}.shakeSeconds * 60.0f) + 2);
        EXPECT_LT(glm::distance(rig->LocalPosition(), rest), 1e-4f);
    }
}

}  // namespace
