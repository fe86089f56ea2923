/*
 * Works the settings, leave and pause dialogs through simulated taps, the back key and focus
 * changes, then checks the saved values, the sound, the vibration record and the animators.
 * OpenDialogs starts a world of its own for each test and opens one screen in it; PausedBattle
 * goes on from there into a battle that is already paused. Tests advance in real seconds, because
 * the pause dialog must keep moving while the time scale is 0. Moments are checked a few frames
 * before or after a change, not on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTestWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/device/Device.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILeave.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettings.h"

using namespace game;

using screentest::RectAt;
using screentest::ScreenTestWorld;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// Goes through the game's own record type, so the text has the form that start-up reads, with the
// remaining fields at their defaults.
std::string Record(bool sound, bool vibrate) {
    UserData record;
    record.sound = sound;
    record.vibrate = vibrate;
    return record.ToJson();
}

engine::Vibration& Buzzer() { return engine::Device::Instance().vibration; }

// ---- Settings ----

TEST(SettingsDialog, SavedSettingsTakeEffectAtStartUpWithoutAClick) {
    struct Row {
        bool sound;
        bool vibrate;
    };
    for (const Row row : {Row{true, true}, Row{false, true}, Row{true, false}, Row{false, false}}) {
        SCOPED_TRACE("saved sound " + std::to_string(row.sound) + ", vibration " + std::to_string(row.vibrate));
        ScreenTestWorld screens;
        // The record has to be stored before RunStartup, since the test is about what start-up
        // makes of it.
        screens.World().Preferences().SetString(UserData::KEY, Record(row.sound, row.vibrate));
        ASSERT_TRUE(screens.RunStartup());
        // Gives the switches their full sliding time, so that handles and alphas are compared at
        // rest.
        screens.RunRealSeconds(UISettings::SWITCH_SECONDS);
        UISettings& settings = *screens.Screens().uiSettings;
        EXPECT_EQ(screens.Audio().audioSourceSFX->mute, !row.sound);
        EXPECT_EQ(Haptics::IsEnabled(), row.vibrate);
        EXPECT_EQ(screens.Game().Sound(), row.sound) << "the saved value is kept";
        EXPECT_EQ(screens.Game().Vibrate(), row.vibrate);
        EXPECT_EQ(Buzzer().RequestCount(), 0u) << "the hidden dialog gives no press feedback";
        // For Row{false, true} the sound handle must rest at HANDLE_OFF_X with both of its "on"
        // images at alpha 0, while the vibration handle rests at HANDLE_ON_X with both at 1.
        for (int k : {UISettings::SOUND, UISettings::VIBRATE}) {
            const bool on = k == UISettings::SOUND ? row.sound : row.vibrate;
            const UISettings::ToggleData& entry = settings.toggleData[static_cast<std::size_t>(k)];
            EXPECT_EQ(entry.toggle->IsOn(), on);
            EXPECT_FLOAT_EQ(entry.handle->GetObject().LocalPosition().x,
                            on ? UISettings::HANDLE_ON_X : UISettings::HANDLE_OFF_X);
            EXPECT_FLOAT_EQ(entry.backgroundOn->Alpha(), on ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(entry.handleOn->Alpha(), on ? 1.0f : 0.0f);
        }
    }
}

class OpenDialogs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(screens.RunStartup()); }
    void Open(UISTATE state) {
        ui.UIState(state);
        screens.RunRealSeconds(0.5);  // shown, and its opening played
    }
    void TapAt(engine::Object* screen, const std::string& path) {
        const engine::RectTransform* rect = RectAt(screen, path);
        // A failed ASSERT leaves only this helper, not the calling test. It prevents the null
        // dereference, but the test goes on without the tap.
        ASSERT_NE(rect, nullptr) << path;
        screens.Tap(*rect);
    }

    // Must stay declared before the two references below, which are bound from it. They are bound
    // when the fixture is constructed, before SetUp runs the start-up.
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    GameManager& game = screens.Game();
};

TEST_F(OpenDialogs, SwitchingVibrationOffStillBuzzesForThatPressAndOnDoesNot) {
    Open(UISTATE::SETTINGS);
    // Cleared after the dialog has opened, so the counts below are those of the taps alone.
    Buzzer().ClearRecord();
    TapAt(ui.settings.Get(), "Panel/Vibration");
    ASSERT_EQ(Buzzer().RequestCount(), 1u);
    EXPECT_FALSE(Buzzer().LastRequest().suppressed);
    EXPECT_EQ(Buzzer().LastRequest().milliseconds, UISettings::PRESS_VIBRATE_MS);
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_FALSE(game.Vibrate());

    TapAt(ui.settings.Get(), "Panel/Vibration");
    // A suppressed request is recorded too, so the count reaches 2. Both presses ask for their
    // buzz before the setting changes, which is why the outcome follows the old value each time.
    ASSERT_EQ(Buzzer().RequestCount(), 2u);
    EXPECT_TRUE(Buzzer().LastRequest().suppressed) << "asked for while still off";
    EXPECT_TRUE(Haptics::IsEnabled());
    EXPECT_TRUE(game.Vibrate());
}

TEST_F(OpenDialogs, SoundSwitchMutesSavesAndSlidesItsHandle) {
    Open(UISTATE::SETTINGS);
    const UISettings::ToggleData& sound = ui.uiSettings->toggleData[UISettings::SOUND];
    TapAt(ui.settings.Get(), "Panel/Sound");
    // Halfway through, only the two strict bounds are checked, so the test does not depend on the
    // easing curve.
    screens.RunRealSeconds(UISettings::SWITCH_SECONDS / 2);
    const float midway = sound.handle->GetObject().LocalPosition().x;
    EXPECT_LT(midway, UISettings::HANDLE_ON_X);
    EXPECT_GT(midway, UISettings::HANDLE_OFF_X) << "it slides, it does not jump";
    // The extra frame makes up for rounding, as each half is run in whole frames.
    screens.RunRealSeconds(UISettings::SWITCH_SECONDS / 2 + FRAME);
    EXPECT_FLOAT_EQ(sound.handle->GetObject().LocalPosition().x, UISettings::HANDLE_OFF_X);
    EXPECT_FLOAT_EQ(sound.backgroundOn->Alpha(), 0.0f);
    EXPECT_TRUE(screens.Audio().audioSourceSFX->mute);
    EXPECT_FALSE(game.Sound());
}

TEST_F(OpenDialogs, AcceptClosesTheSettingsIntoTheMenu) {
    Open(UISTATE::SETTINGS);
    TapAt(ui.settings.Get(), "Panel/Accept");
    // The tap only starts the closing animation; the state changes to MENU after CLOSE_SECONDS.
    EXPECT_EQ(ui.uiSettings->anim->CurrentState(), UISettings::CLOSE_STATE);
    screens.RunRealSeconds(UISettings::CLOSE_SECONDS + FRAME);
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FALSE(ui.settings->ActiveSelf());
    EXPECT_TRUE(ui.mainMenu->ActiveSelf());
}

// ---- Leave ----

TEST_F(OpenDialogs, BackOnTheLeaveDialogIsItsCancel) {
    // Both passes share one world, so the first has to end back in the menu before the second can
    // open the dialog again.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "cancel button");
        Open(UISTATE::LEAVE);
        ASSERT_TRUE(ui.leave->ActiveSelf());
        Buzzer().ClearRecord();
        if (byKey)
            screens.PressBack();
        else
            TapAt(ui.leave.Get(), "Panel/Stay");
        EXPECT_EQ(ui.uiLeave->anim->CurrentState(), UILeave::CLOSE_STATE);
        // The end of the opening switches this animator off, so cancelling has to switch it on
        // again or the close would not play.
        EXPECT_TRUE(ui.uiLeave->anim->Enabled());
        EXPECT_EQ(Buzzer().RequestCount(), 1u);
        // Stops two frames short of the closing time, and the three frames run further down end
        // one frame past it.
        screens.RunRealSeconds(UILeave::CLOSE_SECONDS - 2 * FRAME);
        EXPECT_TRUE(ui.leave->ActiveSelf()) << "the close plays first";
        screens.RunRealSeconds(3 * FRAME);
        EXPECT_FALSE(ui.leave->ActiveSelf());
        EXPECT_EQ(ui.currState, UISTATE::MENU);
        EXPECT_FALSE(engine::Device::Instance().application.IsQuitRequested());
    }
}

TEST_F(OpenDialogs, OpeningAnimationSwitchesTheLeaveAnimatorOff) {
    Open(UISTATE::LEAVE);
    EXPECT_FALSE(ui.uiLeave->anim->Enabled()) << "AnimationDone at the end of the opening";
}

TEST_F(OpenDialogs, ConfirmQuits) {
    Open(UISTATE::LEAVE);
    TapAt(ui.leave.Get(), "Panel/Quit");
    EXPECT_TRUE(engine::Device::Instance().application.IsQuitRequested());
}

// ---- Pause ----

class PausedBattle : public OpenDialogs {
protected:
    void SetUp() override {
        OpenDialogs::SetUp();
        // Both pointers are dereferenced below, so a missing screen must stop the set-up here.
        ASSERT_TRUE(ui.uiPause && ui.uiGameplay);
        game.SetTutorial(false);
        ui.UIState(UISTATE::INGAME);
        screens.RunRealSeconds(0.1);
        ASSERT_TRUE(game.IsGameplay());
        ui.uiGameplay->Pause();
        ui.uiPause->EnableUI();
        ASSERT_TRUE(pause().ActiveInHierarchy());
        ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
        // Time is already stopped here, so this half second passes in real time only and lets the
        // dialog settle before a tap.
        screens.RunRealSeconds(0.5);
    }
    engine::Object& pause() { return ui.uiPause->GetObject(); }
    std::string Digit() { return ui.uiPause->countdown->GetText(); }
    // Samples the countdown at times after now: the text and whether time runs again.
    std::vector<std::pair<std::string, bool>> Sample(const std::vector<double>& at) {
        // The times are offsets from this moment and must ascend, because the loop cannot go back:
        // a time already passed is sampled at once. Each sample is taken in the first frame at or
        // after its time, so it can be up to one frame late.
        const double start = screens.World().RealTime();
        std::vector<std::pair<std::string, bool>> seen;
        for (double t : at) {
            screens.World().RunUntil([&] { return screens.World().RealTime() >= start + t; });
            seen.emplace_back(Digit(), engine::Time::TimeScale() > 0.0f);
        }
        return seen;
    }
};

TEST_F(PausedBattle, CountdownRunsOnRealTimeAndThenPlayGoesOn) {
    TapAt(&pause(), "Panel/Resume");
    const double pressed = screens.World().RealTime() - 2 * FRAME;  // the tap's two frames
    // Counted from the press, 3 appears at 0.5 s, 2 at 1.5 s and 1 at 2.5 s, and time runs again
    // at 3.5 s. The samples lie about 0.1 s, or six frames, from the nearest change. The last
    // digit is still in the text once play goes on.
    const std::vector<std::pair<std::string, bool>> expected = {{"", false},  {"3", false}, {"3", false}, {"2", false},
                                                                {"1", false}, {"1", false}, {"1", true}};
    const std::vector<double> times = {0.4, 0.6, 1.4, 1.6, 2.6, 3.4, 3.6};
    std::vector<double> fromNow;
    // Sample counts from now, but the table counts from the press two frames ago, so 0.4 becomes
    // about 0.367.
    for (double t : times) fromNow.push_back(t - (screens.World().RealTime() - pressed));
    EXPECT_EQ(Sample(fromNow), expected);
    EXPECT_FALSE(pause().ActiveSelf());
    EXPECT_EQ(ui.currState, UISTATE::INGAME);
}

TEST_F(PausedBattle, SecondResumeStartsTheCountdownAgain) {
    TapAt(&pause(), "Panel/Resume");
    // About 1.03 s after the press the first countdown shows 3, which it does from 0.5 s to 1.5 s.
    screens.RunRealSeconds(1.0);
    ASSERT_EQ(Digit(), "3");
    // Called directly, so no tap frames pass and the times below count from this call. The sample
    // at 0.4 still shows the 3 left by the first countdown; those at 0.9 and 1.9 tell a restart
    // from a countdown that simply went on.
    ui.uiPause->Resume();
    // The first countdown would show 2 at +0.5 and 1 at +1.5 and play at +2.5 from here.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"3", false}, {"3", false}, {"2", false}, {"1", false}, {"1", true}};
    EXPECT_EQ(Sample({0.4, 0.9, 1.9, 2.9, 3.6}), expected);
}

TEST_F(PausedBattle, SwitchesSetTheSettingOfTheSameMeaning) {
    struct Row {
        const char* row;
        bool soundAfter;
        bool vibrateAfter;
        bool musicAfter;
    };
    // The rows build on each other: each tap switches one setting off, and those switched off
    // before must stay off. After the last row all three are off.
    const Row rows[] = {
        {"Panel/Sound", false, true, true},
        {"Panel/Music", false, true, false},
        {"Panel/Vibration", false, false, false},
    };
    // The settings dialog is checked as well, because a switch in the pause dialog must move its
    // counterpart there.
    UISettings& settings = *ui.uiSettings;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        TapAt(&pause(), row.row);
        EXPECT_EQ(game.Sound(), row.soundAfter);
        EXPECT_EQ(settings.toggleData[UISettings::SOUND].toggle->IsOn(), row.soundAfter);
        EXPECT_EQ(screens.Audio().audioSourceSFX->mute, !row.soundAfter);
        EXPECT_EQ(game.Vibrate(), row.vibrateAfter);
        EXPECT_EQ(settings.toggleData[UISettings::VIBRATE].toggle->IsOn(), row.vibrateAfter);
        EXPECT_EQ(Haptics::IsEnabled(), row.vibrateAfter);
        EXPECT_EQ(game.BGM(), row.musicAfter);
    }
    screens.RunRealSeconds(UIPause::SWITCH_SECONDS + FRAME);
    for (const UIPause::ToggleData& entry : ui.uiPause->toggleData) {
        EXPECT_FLOAT_EQ(entry.handle->GetObject().LocalPosition().x, UIPause::HANDLE_OFF_X) << "slid while paused";
        EXPECT_FLOAT_EQ(entry.backgroundOn->Alpha(), 0.0f);
    }
}

TEST_F(PausedBattle, HomeLeavesTheBattleForTheMenu) {
    TapAt(&pause(), "Panel/Home");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "so the reload can run";
    // The state can reach MENU while the transition still covers the screen, so both are awaited
    // before the result is checked.
    ASSERT_GE(screens.World().RunUntil([&] { return ui.currState == UISTATE::MENU && !ui.transition->ActiveSelf(); }),
              0);
    EXPECT_FALSE(game.IsGameplay());
    // ActiveSelf reads the dialog's own flag. ActiveInHierarchy could be false here merely because
    // a parent is hidden, which is why the dialog is looked at again in the next battle.
    EXPECT_FALSE(pause().ActiveSelf());
    ui.UIState(UISTATE::INGAME);
    screens.RunRealSeconds(0.1);
    EXPECT_FALSE(pause().ActiveInHierarchy()) << "the next battle starts unpaused";
}

TEST_F(OpenDialogs, LosingFocusPausesOnlyInBattle) {
    auto& app = engine::Device::Instance().application;
    app.SetFocus(false);
    // One frame lets the loop act on the change of focus.
    screens.World().Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "the menu goes on";
    // Focus is given back so that losing it again in battle is a real change.
    app.SetFocus(true);
    game.SetTutorial(false);
    ui.UIState(UISTATE::INGAME);
    screens.RunRealSeconds(0.1);
    app.SetFocus(false);
    screens.World().Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(ui.uiPause->GetObject().ActiveInHierarchy());
}

}  // namespace
