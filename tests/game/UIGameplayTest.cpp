/*
 * Tests the in-battle display: the aiming gauge and its damage, node markers, boss and reload
 * bars, tutorial, home and pause. EnableBarKnob starts the knob swinging, and GetDamage stops it,
 * turns its angle into a multiplier and applies that to the base damage of the saved weapon level.
 * Most tests use a display wired by hand with a game manager behind it; one loads the real
 * template to check its wiring and layout. The damage tables are also tested directly, and the
 * last tests cover left-handed mirroring and palette changes. Time scale and device state are
 * shared by the whole process, so tests that change them must put them back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/battle/DamageRules.h"
#include "game/core/GameManager.h"
#include "game/screens/HandedMirror.h"
#include "game/screens/PaletteLook.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPause.h"

using namespace game;

using coretest::CoreTestWorld;
using engine::Object;

namespace {

constexpr int FPS = 60;
// The hand-built display's own number of markers; the template has at least ten.
constexpr int MARKERS = 8;

// A display wired as the screen template wires it, with a loaded game manager behind it.
class GameplayFixture : public ::testing::Test {
protected:
    // The preload must succeed before the display is built, since the display reads its weapon
    // level and tutorial state from the game manager.
    void SetUp() override {
        game = &world.PlaceGameManager();
        screens = &world.PlaceUIManager();
        ASSERT_TRUE(world.Preload(*game));
        Build();
    }

    Object* Make(const char* name, Object* parent) { return world.Scene().CreateObject(name, parent); }

    // Everything is wired while the root is detached and published at the end. Home, the markers,
    // the boss fills and the reload fill each get a parent object of their own, because the
    // display shows and hides those parents rather than the parts themselves.
    void Build() {
        Object* root = world.Scene().CreateDetached("Gameplay");
        display = root->AddComponent<UIGameplay>();
        display->home = Make("Home", Make("HomeHolder", root))->AddComponent<engine::Button>();
        display->closeTutor = Make("CloseTutor", root)->AddComponent<engine::Button>();
        display->level = Make("Level", root)->AddComponent<engine::Text>();
        display->bar = Make("Bar", root);
        display->barKnob = Make("Knob", display->bar.Get());
        display->perfect = Make("Perfect", root);
        Object* nodes = Make("Nodes", root);
        for (int i = 0; i < MARKERS; ++i) {
            // The slot shows that the stage has such a node, and the marker inside it shows that
            // the node has been reached.
            Object* marker = Make("Marker", Make("Slot", nodes));
            marker->AddComponent<engine::UiImage>();
            display->nodes.emplace_back(marker);
        }
        display->bossBanner = Make("BossBanner", root);
        Object* bossBar = Make("BossBar", root);
        display->bossHpFillWhite = Make("Trail", bossBar)->AddComponent<engine::UiImage>();
        display->bossHpFill = Make("Fill", bossBar)->AddComponent<engine::UiImage>();
        display->reloadFill = Make("ReloadFill", Make("Reload", root))->AddComponent<engine::UiImage>();
        for (int i = 0; i < 3; ++i) display->tutorials.emplace_back(Make("Hint", root));
        // The third hint starts hidden, as in the template; it belongs to the first aim.
        display->tutorials[2]->SetActive(false);
        world.Scene().Publish(root);
    }

    // The knob's reading after `frames` frames of swinging, with the given time scale.
    float SwingAndRelease(int frames, float timeScale = 1.0f) {
        // The scale is set before the swing starts and put back after the release, so a paused
        // case does not freeze the next one.
        engine::Time::SetTimeScale(timeScale);
        display->EnableBarKnob();
        world.Frames(frames);
        const float damage = display->GetDamage();
        engine::Time::SetTimeScale(1.0f);
        return damage;
    }

    Object* Slot(int i) const { return display->nodes[i]->Parent(); }
    engine::UiImage* Marker(int i) const { return display->nodes[i]->GetComponent<engine::UiImage>(); }

    CoreTestWorld world;
    GameManager* game = nullptr;
    UIManager* screens = nullptr;
    UIGameplay* display = nullptr;
};

// The knob swings from -50° at 100°/s on real time; frames are 1/60 s.
TEST_F(GameplayFixture, ReleaseTimeSetsMultiplierAndPerfectFlag) {
    struct Case {
        const char* when;
        int frames;
        float timeScale;
        float multiplier;
        bool perfect;
    };
    // The angle is -50 + 100 * frames / 60, turning back at +50. 26 frames give -6.7, read as
    // 353.3, in the 1.75 row. 45 give +25, in the 1.5 row. 90 frames go 100 degrees out and 50
    // back, to 0, a perfect shot.
    const Case cases[] = {
        {"at once (knob near -50)", 0, 1.0f, 1.25f, false},
        {"one frame in", 1, 1.0f, 1.25f, false},
        {"0.43 s (knob -6.7, reported 353.3)", 26, 1.0f, 1.75f, false},
        {"0.5 s (centre)", 30, 1.0f, 2.0f, true},
        {"0.75 s (knob +25)", 45, 1.0f, 1.5f, false},
        {"1.5 s (out to +50 and back)", 90, 1.0f, 2.0f, true},
        {"0.5 s while the game is paused", 30, 0.0f, 2.0f, true},
    };
    // Level 1 has a base of 20, so the expected damage is 20 times the multiplier, such as 35 for
    // 1.75.
    game->SetUpgradeWeapon(1);
    for (const Case& c : cases) {
        // A release that is not perfect leaves the flag as it was, so it must be lowered before
        // each case.
        game->SetIsPerfectShot(false);
        display->bar->SetActive(false);
        const float damage = SwingAndRelease(c.frames, c.timeScale);
        EXPECT_FLOAT_EQ(damage, 20.0f * c.multiplier) << c.when;
        EXPECT_EQ(game->IsPerfectShot(), c.perfect) << c.when;
        EXPECT_FALSE(display->bar->ActiveSelf()) << c.when << ": the release hides the bar";
    }
}

TEST_F(GameplayFixture, KnobStopsWhereItIsReleased) {
    display->EnableBarKnob();
    world.Frames(20);
    display->GetDamage();
    // Twenty frames take the knob to about -16.7, well inside its range, so a knob still swinging
    // would have moved by the second reading.
    const float held = display->barKnob->LocalEulerAngles().z;
    world.Frames(20);
    EXPECT_FLOAT_EQ(display->barKnob->LocalEulerAngles().z, held);
}

TEST_F(GameplayFixture, MissAfterPerfectKeepsThePerfectFlag) {
    SwingAndRelease(30);
    ASSERT_TRUE(game->IsPerfectShot());
    // Released at once, the knob is near -50 and earns 1.25, which is no perfect shot.
    SwingAndRelease(0);
    EXPECT_TRUE(game->IsPerfectShot()) << "only the perfect row touches the flag";
}

// Reported angles in [0, 360); the rows are open intervals, so their bounds fall to the last row.
TEST(UIGameplayTable, MultiplierByReportedAngle) {
    struct Case {
        float angle;
        float multiplier;
        bool perfect;
    };
    // By distance from the centre: under 5 gives 2, between 5 and 18 gives 1.75, between 18 and 35
    // gives 1.5, and anything else 1.25. Angles left of the centre are read from 360 downwards, so
    // 342.1 is -17.9. Exactly 5, 18 or 35 lies in no open interval and gets 1.25.
    const Case cases[] = {
        {0.0f, 2.0f, true},     {4.9f, 2.0f, true},     {355.1f, 2.0f, true},   {5.0f, 1.25f, false},
        {355.0f, 1.25f, false}, {5.1f, 1.75f, false},   {17.9f, 1.75f, false},  {354.0f, 1.75f, false},
        {342.1f, 1.75f, false}, {18.0f, 1.25f, false},  {18.1f, 1.5f, false},   {34.9f, 1.5f, false},
        {325.1f, 1.5f, false},  {341.9f, 1.5f, false},  {35.0f, 1.25f, false},  {50.0f, 1.25f, false},
        {310.0f, 1.25f, false}, {325.0f, 1.25f, false}, {180.0f, 1.25f, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value shows that the function writes the flag both ways. The
        // display passes on only a perfect result, which is why the game's own flag stays up after
        // a miss.
        bool perfect = !c.perfect;
        EXPECT_FLOAT_EQ(DamageRules::MultiplierForAngle(c.angle, perfect), c.multiplier) << c.angle;
        EXPECT_EQ(perfect, c.perfect) << c.angle;
    }
}

// With the timing assist the perfect zone is twice as wide and the next row starts where it ends;
// the outer rows and every multiplier stay.
TEST(UIGameplayTable, TimingAssistDoublesThePerfectZoneOnly) {
    struct Case {
        float angle;
        float multiplier;
        bool perfect;
    };
    // 5 and 355, which earned 1.25 without the assist, are now inside the perfect zone. The gap
    // between rows has moved to 10 and 350, which get 1.25 in turn.
    const Case cases[] = {
        {0.0f, 2.0f, true},     {9.9f, 2.0f, true},     {350.1f, 2.0f, true},   {5.0f, 2.0f, true},
        {355.0f, 2.0f, true},   {10.0f, 1.25f, false},  {350.0f, 1.25f, false}, {10.1f, 1.75f, false},
        {349.9f, 1.75f, false}, {17.9f, 1.75f, false},  {18.1f, 1.5f, false},   {341.9f, 1.5f, false},
        {35.0f, 1.25f, false},  {310.0f, 1.25f, false},
    };
    for (const Case& c : cases) {
        bool perfect = !c.perfect;
        EXPECT_FLOAT_EQ(DamageRules::MultiplierForAngle(c.angle, perfect, true), c.multiplier) << c.angle;
        EXPECT_EQ(perfect, c.perfect) << c.angle;
    }
}

TEST_F(GameplayFixture, TheTimingAssistMakesAnEarlyReleasePerfect) {
    // 25 frames after the press the knob stands at about -8 degrees.
    const float base = display->GetBaseDamage();
    // The knob is at -50 + 41.7 = -8.3: outside the normal 5 degrees, but inside the 10 that the
    // assist allows.
    EXPECT_FLOAT_EQ(SwingAndRelease(25), 1.75f * base);
    EXPECT_FALSE(game->IsPerfectShot());
    game->SetTimingAssist(true);
    EXPECT_FLOAT_EQ(SwingAndRelease(25), 2.0f * base);
    EXPECT_TRUE(game->IsPerfectShot());
    game->SetIsPerfectShot(false);
    EXPECT_FLOAT_EQ(SwingAndRelease(20), 1.75f * base) << "-16.7 degrees is still the next row";
}

TEST(UIGameplayTable, BaseDamageByWeaponLevel) {
    // The base rises by 5 and by 10 in turn, from 20 at level 1 to 100 at level 12.
    const float expected[] = {20, 25, 35, 40, 50, 55, 65, 70, 80, 85, 95, 100};
    for (int level = 1; level <= 12; ++level)
        EXPECT_FLOAT_EQ(DamageRules::BaseDamageForLevel(level), expected[level - 1]) << "level " << level;
    // Levels on both sides of the table fall back to the level 1 base instead of reading outside
    // it.
    for (int unknown : {0, -3, 13, 40})
        EXPECT_FLOAT_EQ(DamageRules::BaseDamageForLevel(unknown), 20.0f) << "level " << unknown;
}

TEST_F(GameplayFixture, PerfectShotAtTopLevelDealsDoubleTheTopBase) {
    game->SetUpgradeWeapon(12);
    EXPECT_FLOAT_EQ(display->GetBaseDamage(), 100.0f);
    EXPECT_FLOAT_EQ(SwingAndRelease(30), 200.0f);
    // 20 * 1.25 = 25: the fallback base with the outermost multiplier.
    game->SetUpgradeWeapon(99);
    EXPECT_FLOAT_EQ(SwingAndRelease(0), 25.0f) << "an unknown level deals the level-1 base";
}

TEST_F(GameplayFixture, FiveNodeStageShowsFiveSlotsAndMarkersAsNodesStart) {
    // All markers are switched on first, so EnableUI has to clear those left from an earlier
    // battle.
    for (int i = 0; i < MARKERS; ++i) display->nodes[i]->SetActive(true);
    display->UpdateNodeCount(5);
    display->EnableUI();
    for (int i = 0; i < MARKERS; ++i) {
        EXPECT_EQ(Slot(i)->ActiveSelf(), i < 5) << "slot " << i;
        EXPECT_EQ(display->nodes[i]->ActiveSelf(), i == 0) << "marker " << i << " after EnableUI";
    }
    EXPECT_EQ(Marker(0)->spriteName, display->markCurrent) << "the first node is being fought, not done";
    // Starting node n means that nodes 0 to n - 1 are done: their markers take the reached sprite,
    // marker n the current one, and later markers stay hidden.
    for (int node = 1; node <= 4; ++node) {
        display->UpdateNode(node);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(display->nodes[i]->ActiveSelf(), i <= node) << node << "/" << i;
            if (i <= node) {
                EXPECT_EQ(Marker(i)->spriteName, i < node ? display->markReached : display->markCurrent)
                    << node << "/" << i;
            }
        }
    }
    EXPECT_NE(display->markReached, display->markCurrent);
    display->UpdateNode(MARKERS + 3);  // more nodes than markers: ignored
    // Going from five to two shows that a smaller count also hides slots that were on.
    display->UpdateNodeCount(2);
    for (int i = 0; i < MARKERS; ++i) EXPECT_EQ(Slot(i)->ActiveSelf(), i < 2) << "the next stage's count, slot " << i;
}

TEST_F(GameplayFixture, EachPerfectCallSchedulesItsOwnHide) {
    const double first = world.GameTime();
    display->EnablePerfect();
    world.Frames(FPS);
    // Called one second into the first showing. The first timer still ends at 2 s, so the label
    // goes then and not at 3 s.
    display->EnablePerfect();
    ASSERT_TRUE(display->perfect->ActiveSelf());
    ASSERT_GE(world.RunUntil([&] { return !display->perfect->ActiveSelf(); }, 5 * FPS), 0);
    EXPECT_NEAR(world.GameTime() - first, 2.0, 1.5 / FPS) << "hidden by the first call's timer";
}

// The test world has no transition overlay: the screen manager answers a transition request with
// its warning, which is how the request is seen here.
TEST_F(GameplayFixture, HomeWorksOnlyWhileTheBattleRuns) {
    struct Case {
        const char* when;
        bool isGameplay;
        bool acts;
    };
    const Case cases[] = {{"battle running", true, true}, {"battle decided", false, false}};
    for (const Case& c : cases) {
        // Made anew for each case, so a warning from one case is not counted in the next.
        engine::LogCapture log;
        // The device is one shared object whose record outlasts a case and a test.
        engine::Device::Instance().vibration.ClearRecord();
        game->SetIsGameplay(c.isGameplay);
        display->home->Click();
        EXPECT_EQ(engine::Device::Instance().vibration.RequestCount(), c.acts ? 1u : 0u) << c.when;
        // There is a last request to read only if the click asked for a vibration.
        if (c.acts) {
            EXPECT_EQ(engine::Device::Instance().vibration.LastRequest().milliseconds, 25) << c.when;
        }
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "no transition overlay"), c.acts ? 1 : 0)
            << c.when << ": the stage-reload transition\n"
            << log.All();
    }
}

TEST_F(GameplayFixture, TutorialHoldsTheBattleUntilClosedAndTheFirstReleaseEndsIt) {
    // Must come before EnableUI, which decides from this flag whether to hold the battle.
    game->SetTutorial(true);
    display->EnableUI();
    EXPECT_FALSE(game->IsGameplay());
    EXPECT_TRUE(display->closeTutor->GetObject().ActiveSelf());
    EXPECT_FALSE(display->home->GetObject().Parent()->ActiveSelf());

    display->closeTutor->Click();
    EXPECT_TRUE(game->IsGameplay());
    EXPECT_FALSE(display->closeTutor->GetObject().ActiveSelf());
    EXPECT_TRUE(display->home->GetObject().Parent()->ActiveSelf());

    // The first aim swaps the two opening hints for the third one; the call with false, made on
    // release, ends the tutorial for good.
    display->ActivateBarTutorial(true);
    EXPECT_TRUE(display->closeTutor->GetObject().ActiveSelf());
    EXPECT_FALSE(display->tutorials[0]->ActiveSelf());
    EXPECT_FALSE(display->tutorials[1]->ActiveSelf());
    EXPECT_TRUE(display->tutorials[2]->ActiveSelf());
    display->ActivateBarTutorial(false);
    EXPECT_FALSE(game->Tutorial());
    // Loaded afresh from storage, so this checks the saved data and not the manager's copy.
    EXPECT_FALSE(UserData::Load().tutorial) << "saved at once";

    // Lowered first, so that only EnableUI can be what raises it again.
    game->SetIsGameplay(false);
    display->EnableUI();
    EXPECT_TRUE(game->IsGameplay()) << "without the tutorial EnableUI starts the battle";
    EXPECT_FALSE(display->closeTutor->GetObject().ActiveSelf());
    EXPECT_EQ(display->level->GetText(), "LEVEL " + std::to_string(game->Level()));
}

TEST_F(GameplayFixture, BossBarShowsOnlyAfterStartBossAndTrailsTheMainFill) {
    display->EnableUI();
    Object* bossBar = display->bossHpFill->GetObject().Parent();
    EXPECT_FALSE(bossBar->ActiveSelf());
    // 50 of 200 is a fill of 0.25. The hidden bar must take it, so that it is already right when
    // StartBoss shows it.
    display->BossDamaged(50.0f, 200.0f);
    world.Frames(FPS);
    EXPECT_FLOAT_EQ(display->bossHpFill->FillAmount(), 0.25f) << "moved while hidden";
    EXPECT_FALSE(bossBar->ActiveSelf());
    display->StartBoss();
    EXPECT_TRUE(bossBar->ActiveSelf());
    EXPECT_TRUE(display->bossBanner->ActiveSelf());

    display->BossDamaged(0.0f, 200.0f);
    // Twelve frames fall inside the trail's delay, so the white fill still holds the old 0.25
    // while the main fill drops.
    world.Frames(FPS / 5);  // 0.2 s: the main fill is on its way, the trail still waits
    EXPECT_LT(display->bossHpFill->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(display->bossHpFillWhite->FillAmount(), 0.25f);
    world.Frames(FPS);
    EXPECT_FLOAT_EQ(display->bossHpFill->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(display->bossHpFillWhite->FillAmount(), 0.0f);
}

TEST_F(GameplayFixture, ReloadIndicatorEmptiesOnGameTimeThenHides) {
    Object* indicator = display->reloadFill->GetObject().Parent();
    display->Reload();
    EXPECT_TRUE(indicator->ActiveSelf());
    EXPECT_FLOAT_EQ(display->reloadFill->FillAmount(), 1.0f);
    engine::Time::SetTimeScale(0.0f);
    // Two real seconds are longer than the whole reload, so an indicator running on real time
    // would be gone by now.
    world.Frames(2 * FPS);
    EXPECT_TRUE(indicator->ActiveSelf()) << "paused: the reload waits";
    engine::Time::SetTimeScale(1.0f);
    const double start = world.GameTime();
    ASSERT_GE(world.RunUntil([&] { return !indicator->ActiveSelf(); }, 5 * FPS), 0);
    // The clock was read after the pause, and the full 1.5 s still lies ahead: the pause used up
    // none of it.
    EXPECT_NEAR(world.GameTime() - start, 1.5, 1.5 / FPS);
}

TEST_F(GameplayFixture, LosingFocusInBattlePausesTheGame) {
    Object* dialog = Make("Pause", &display->GetObject());
    dialog->SetActive(false);
    display->pauseDialog = dialog;
    display->GetObject().SetActive(true);
    struct Case {
        const char* when;
        bool isGameplay;
        bool pauses;
    };
    // The menu case comes first, because the battle case leaves the dialog open and the time
    // stopped.
    const Case cases[] = {{"in the menu", false, false}, {"in battle", true, true}};
    for (const Case& c : cases) {
        game->SetIsGameplay(c.isGameplay);
        engine::Device::Instance().application.SetFocus(false);
        // Checked without running a frame: the pause must take effect within the focus call, as an
        // app in the background may get no more frames.
        EXPECT_EQ(dialog->ActiveSelf(), c.pauses) << c.when;
        EXPECT_EQ(engine::Time::TimeScale(), c.pauses ? 0.0f : 1.0f) << c.when;
        // Focus is given back so that the next case starts with the focus held and can lose it
        // again.
        engine::Device::Instance().application.SetFocus(true);
    }
    // Regaining focus is not relied on to restart time, so the global scale is reset here.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

// The screen template as the start-up loads it: everything the display drives is wired.
TEST(GameplayTemplate, WiresEveryPartTheDisplayDrives) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    GameManager& game = world.PlaceGameManager();
    // The screen manager is placed with its start-up off: one made on first use would run the whole
    // start-up, whose game-manager preload reloads the stage in the middle of this battle.
    world.PlaceUIManager();
    Object* canvas = world.Scene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Object* screen = engine::Prefab::Instantiate(world.Resources(), "Prefabs/UI/Gameplay", canvas);
    ASSERT_NE(screen, nullptr);
    auto* display = screen->GetComponent<UIGameplay>();
    ASSERT_NE(display, nullptr);
    // The rest of the test follows these references, so a missing one has to stop it here.
    ASSERT_TRUE(display->home && display->closeTutor && display->level && display->bar && display->barKnob &&
                display->perfect && display->bossBanner && display->bossHpFill && display->bossHpFillWhite &&
                display->reloadFill && display->pauseButton && display->pauseDialog);
    ASSERT_GE(display->nodes.size(), 10u) << "one marker per node of the longest stage";
    for (std::size_t i = 0; i < display->nodes.size(); ++i) {
        ASSERT_TRUE(display->nodes[i]) << i;
        EXPECT_EQ(display->nodes[i]->ActiveSelf(), i == 0) << "only the first node counts as reached, " << i;
        // Two markers under one parent could not be shown and hidden separately by the node count.
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(display->nodes[i]->Parent(), display->nodes[j]->Parent());
    }
    ASSERT_EQ(display->tutorials.size(), 3u);
    EXPECT_TRUE(display->tutorials[0]->ActiveSelf());
    EXPECT_TRUE(display->tutorials[1]->ActiveSelf());
    EXPECT_FALSE(display->tutorials[2]->ActiveSelf()) << "hint 2 waits for the first aim";
    EXPECT_EQ(display->pauseButton->GetObject().Parent(), display->home->GetObject().Parent())
        << "pause sits beside home and hides with it";

    // A short stage's slots stand where the whole row stood at the row's pivot: the template's row,
    // pivoted at its left under the home corner, keeps its first slot in place whatever the count;
    // a centred row is centred, a row pivoted right keeps its last shown slot where the last one stood.
    auto slotX = [&](int i) {
        return display->nodes[i]->Parent()->GetComponent<engine::RectTransform>()->anchoredPosition.x;
    };
    auto* row = display->nodes[0]->Parent()->Parent()->GetComponent<engine::RectTransform>();
    // Read before any count is applied, since UpdateNodeCount moves the row.
    const float rowX = row->anchoredPosition.x;
    const int all = static_cast<int>(display->nodes.size());
    EXPECT_EQ(row->pivot.x, 0.0f) << "the template's row starts at its left edge";
    // The point of a span of slots at `pivot` (0 its first slot, 1 its last), with the row at `x`.
    auto at = [&](float x, int last, float pivot) { return x + slotX(0) + pivot * (slotX(last) - slotX(0)); };
    for (float pivot : {0.0f, 0.5f, 1.0f}) {
        row->pivot.x = pivot;
        // The counts follow one another without a reset, so each shift has to be worked out from
        // the template's place and not from the last shift.
        for (int count : {1, 3, all}) {
            display->UpdateNodeCount(count);
            // With ten slots 10 units apart and three shown, the last shown slot is at 20 and the
            // last of all at 90. Pivot 1 then moves the row by 70, pivot 0.5 by 45 - 10 = 35, and
            // pivot 0 not at all.
            EXPECT_FLOAT_EQ(at(row->anchoredPosition.x, count - 1, pivot), at(rowX, all - 1, pivot))
                << "pivot " << pivot << ", " << count << " nodes";
        }
    }
    EXPECT_FLOAT_EQ(row->anchoredPosition.x + slotX(0), rowX + slotX(0))
        << "the whole row stands as the template put it";
    // The rest of the test runs on the template's own layout again.
    row->pivot.x = 0.0f;
    display->UpdateNodeCount(all);

    ASSERT_TRUE(world.Preload(game));
    // With the tutorial on, EnableUI would hold the battle until its overlay is closed.
    game.SetTutorial(false);
    screen->SetActive(true);
    display->EnableUI();
    display->EnableBarKnob();
    // Half a second brings the knob from -50 to the centre, where the multiplier is 2.
    world.Frames(30);
    EXPECT_FLOAT_EQ(display->GetDamage(), 2.0f * display->GetBaseDamage()) << "the template's knob is what swings";

    // The gauge follows the aim point but never leaves the screen, however far aside the aim is.
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    auto* barRect = display->bar->GetComponent<engine::RectTransform>();
    const float width = static_cast<float>(engine::Device::Instance().screen.Width());
    // Half the gauge's width in pixels: the rectangle is measured in canvas units, and the canvas
    // scale for this screen size converts it.
    const float half =
        0.5f * barRect->Rect().width *
        engine::UiCanvas({width, static_cast<float>(engine::Device::Instance().screen.Height())}).Scale();
    const glm::vec3 ahead = camera->GetObject().Position() + 40.0f * camera->GetObject().Forward();
    const glm::vec3 side = camera->GetObject().Right();
    // At a distance of 40, an offset of 200 is more than 78 degrees off the camera's axis, so the
    // outer two aims press the gauge against the screen's edges.
    for (float offset : {-200.0f, 0.0f, 200.0f}) {
        display->BarPosition(ahead + offset * side);
        const float x = barRect->ScreenPosition().x;
        EXPECT_GE(x - half, 0.0f) << offset;
        EXPECT_LE(x + half, width) << offset;
        // With room on both sides the limit must not act, so the gauge sits right on the projected
        // aim point.
        if (offset == 0.0f) {
            EXPECT_NEAR(x, camera->WorldToScreenPoint(ahead).x, 0.5f) << "centred under the aim";
        }
    }

    display->pauseButton->Click();
    EXPECT_TRUE(display->pauseDialog->ActiveInHierarchy());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    auto* pause = display->pauseDialog->GetComponent<UIPause>();
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(pause->countdown);
    EXPECT_EQ(pause->countdown->GetText(), "") << "opening resets the countdown";
    // The pause dialog stopped the global time scale.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace

namespace {

// The left-handed layout mirrors a one-sided control across its parent, and back again, while it
// shows; a control without the mirror stays.
TEST(LeftHanded, CornerControlsMirrorAcrossTheirParentAndBack) {
    coretest::CoreTestWorld world;
    game::GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    engine::Object* corner = world.Scene().CreateDetached("Corner");
    auto* rect = corner->AddComponent<engine::RectTransform>();
    // The anchors span 0 to 0.2, not a single point, so the test can tell whether the mirror swaps
    // minimum and maximum as well as flipping them.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {0.2f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    rect->anchoredPosition = {64.0f, -64.0f};
    auto* mirror = corner->AddComponent<game::HandedMirror>();
    world.Scene().Publish(corner);
    world.Frames(1);
    EXPECT_FALSE(mirror->Mirrored());
    game.SetLeftHanded(true);
    // The mirror notices the changed setting in its frame update, so one frame must pass before
    // the layout is read.
    world.Frames(1);
    EXPECT_TRUE(mirror->Mirrored());
    // Mirroring takes 1 - x and swaps the ends: the new minimum is 1 - 0.2 = 0.8 and the new
    // maximum 1 - 0 = 1. The pivot becomes 1 - 0 = 1 and the x offset changes sign, while y values
    // stay.
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.8f, 1.0f));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(rect->pivot, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-64.0f, -64.0f));
    game.SetLeftHanded(false);
    world.Frames(1);
    // Compared exactly: switching back has to return the original numbers, without rounding left
    // over from 1 - (1 - x).
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(rect->pivot, glm::vec2(0.0f, 1.0f));
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(64.0f, -64.0f));
}

}  // namespace

namespace {

// The gauge and a foe's bar follow the palette and the timing assist while shown.
TEST(PaletteLook, TheGaugeAndABarFollowThePaletteAndTheAssist) {
    coretest::CoreTestWorld world;
    game::GameManager& game = world.PlaceGameManager();
    ASSERT_TRUE(world.Preload(game));
    engine::Object* gauge = world.Scene().CreateDetached("Gauge");
    auto* gaugeImage = gauge->AddComponent<engine::UiImage>();
    gaugeImage->spriteName = "gauge";
    auto* gaugeLook = gauge->AddComponent<game::PaletteLook>();
    // The palette picks the place in the list, standard first and safe second; the timing assist
    // picks which list. The two settings together give four sprites.
    gaugeLook->sprites = {"gauge", "gauge_safe"};
    gaugeLook->assistedSprites = {"gauge_wide", "gauge_safe_wide"};
    engine::Object* bar = world.Scene().CreateDetached("Bar");
    auto* barImage = bar->AddComponent<engine::UiImage>();
    barImage->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    auto* barLook = bar->AddComponent<game::PaletteLook>();
    // The bar has a tint but no sprite lists, and the gauge the reverse, so each shows that an
    // unset part of the look is left alone.
    barLook->tintSafe = true;
    barLook->safeColor = {1.0f, 0.6f, 0.2f, 1.0f};
    // The hint that names the perfect zone's colour names the palette's.
    engine::Object* hint = world.Scene().CreateDetached("Hint");
    auto* hintText = hint->AddComponent<engine::Text>();
    hintText->SetText("RELEASE ON GREEN");
    hintText->SetColor({0.4f, 0.9f, 0.5f, 1.0f});
    hintText->effectColor = {0.05f, 0.23f, 0.1f, 1.0f};
    auto* hintLook = hint->AddComponent<game::PaletteLook>();
    hintLook->texts = {"RELEASE ON GREEN", "RELEASE ON LIGHT BLUE"};
    hintLook->tintSafe = true;
    hintLook->safeColor = {0.8f, 0.9f, 1.0f, 1.0f};
    hintLook->tintSafeOutline = true;
    hintLook->safeOutlineColor = {0.05f, 0.16f, 0.3f, 1.0f};
    world.Scene().Publish(gauge);
    world.Scene().Publish(bar);
    world.Scene().Publish(hint);
    // A frame under the standard palette comes first: it must change nothing.
    world.Frames(1);
    EXPECT_EQ(gaugeImage->spriteName, "gauge");
    EXPECT_EQ(hintText->text, "RELEASE ON GREEN");
    game.SetPalette(game::UserData::PALETTE_RED_GREEN);
    // Looks already on show pick up the new palette in their next frame.
    world.Frames(1);
    EXPECT_EQ(gaugeImage->spriteName, "gauge_safe");
    EXPECT_EQ(barImage->Color(), glm::vec4(1.0f, 0.6f, 0.2f, 1.0f));
    EXPECT_EQ(hintText->text, "RELEASE ON LIGHT BLUE");
    EXPECT_EQ(hintText->Color(), glm::vec4(0.8f, 0.9f, 1.0f, 1.0f));
    EXPECT_EQ(hintText->effectColor, glm::vec4(0.05f, 0.16f, 0.3f, 1.0f)) << "the outline left dark green";
    EXPECT_EQ(gaugeImage->Color(), glm::vec4(1.0f)) << "no tint asked for: the gauge keeps its colour";
    game.SetTimingAssist(true);
    world.Frames(1);
    EXPECT_EQ(gaugeImage->spriteName, "gauge_safe_wide");
    // The assist stays on, so the gauge has to return to the wide standard sprite and not to the
    // one it began with.
    game.SetPalette(game::UserData::PALETTE_STANDARD);
    world.Frames(1);
    EXPECT_EQ(gaugeImage->spriteName, "gauge_wide");
    EXPECT_EQ(barImage->Color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "the template's colour again";
    EXPECT_EQ(hintText->text, "RELEASE ON GREEN");
    // The original colours are in none of the look's fields set above, so it must have kept them
    // from before its first tint.
    EXPECT_EQ(hintText->Color(), glm::vec4(0.4f, 0.9f, 0.5f, 1.0f));
    EXPECT_EQ(hintText->effectColor, glm::vec4(0.05f, 0.23f, 0.1f, 1.0f)) << "the template's outline again";
}

}  // namespace
