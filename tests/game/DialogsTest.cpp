/*
 * Drives the settings, leave and pause dialogs through a running test game and checks what a press
 * reaches. The tests start a ScreenTestWorld, open a dialog through the UI state, tap controls by
 * path or press back, and let real time run so that slides, closings and countdowns can finish.
 * They then compare the widgets with the game's settings, the effects audio source, the saved JSON
 * record and the device's log of vibration requests. Saved values have to be in the preferences
 * before RunStartup, and tests that count buzzes after opening a dialog clear that log first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
#include "game/core/Tuning.h"
#include "game/core/UserData.h"
#include "game/screens/UIChoice.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILeave.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettings.h"

using namespace game;

using screentest::RectAt;
using screentest::ScreenTestWorld;

namespace {

// Added to a wait, one frame makes sure the update in which a timer runs out has been played.
// Taken off, it stops the wait just short of that update.
constexpr double FRAME = 1.0 / 60.0;

// Fields other than these two keep the defaults of a new UserData, so a test row differs from a
// fresh record in nothing else.
std::string Record(bool sound, bool vibrate) {
    UserData record;
    record.sound = sound;
    record.vibrate = vibrate;
    return record.ToJson();
}

// Vibration requests are recorded on the shared device, not in the test world. A request made
// while vibration is off is recorded too, marked as suppressed, so a count includes the silent
// ones.
engine::Vibration& Buzzer() { return engine::Device::Instance().vibration; }

// ---- Settings ----

TEST(SettingsDialog, SavedSettingsTakeEffectAtStartUpWithoutAClick) {
    struct Row {
        bool sound;
        bool vibrate;
    };
    // All four combinations run, so a switch that took its state from the other one would fail in
    // the two mixed rows.
    for (const Row row : {Row{true, true}, Row{false, true}, Row{true, false}, Row{false, false}}) {
        SCOPED_TRACE("saved sound " + std::to_string(row.sound) + ", vibration " + std::to_string(row.vibrate));
        ScreenTestWorld screens;
        // The record is written before start-up because RunStartup is what reads it. Written
        // afterwards, it would leave the dialog showing the defaults.
        screens.World().Preferences().SetString(UserData::KEY, Record(row.sound, row.vibrate));
        ASSERT_TRUE(screens.RunStartup());
        // Waits out one full switch slide, so the handle and the fades are compared at their end
        // values and not on the way there.
        screens.RunRealSeconds(Tuning{}.switchSeconds);
        UISettings& settings = *screens.Screens().uiSettings;
        // The audio source stores the opposite of the setting: saved sound true means mute false.
        EXPECT_EQ(screens.Audio().audioSourceSFX->mute, !row.sound);
        EXPECT_EQ(Haptics::IsEnabled(), row.vibrate);
        EXPECT_EQ(screens.Game().Sound(), row.sound) << "the saved value is kept";
        EXPECT_EQ(screens.Game().Vibrate(), row.vibrate);
        EXPECT_EQ(Buzzer().RequestCount(), 0u) << "the hidden dialog gives no press feedback";
        for (int k : {UISettings::SOUND, UISettings::VIBRATE}) {
            const bool on = k == UISettings::SOUND ? row.sound : row.vibrate;
            // The SOUND and VIBRATE constants double as indexes into toggleData, so their values
            // have to match the order of its entries.
            const UISettings::ToggleData& entry = settings.toggleData[static_cast<std::size_t>(k)];
            EXPECT_EQ(entry.toggle->IsOn(), on);
            EXPECT_FLOAT_EQ(entry.handle->GetObject().LocalPosition().x,
                            on ? UISettings::HANDLE_ON_X : UISettings::HANDLE_OFF_X);
            EXPECT_FLOAT_EQ(entry.backgroundOn->Alpha(), on ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(entry.handleOn->Alpha(), on ? 1.0f : 0.0f);
        }
    }
}

// Gives each test a started game with no dialog opened yet. Tests open the screen they need
// themselves, so they can clear the vibration log or set the game up at the right moment.
class OpenDialogs : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test taps at a game that
    // did not start.
    void SetUp() override { ASSERT_TRUE(screens.RunStartup()); }
    void Open(UISTATE state) {
        // The state change starts the opening, and the half second after it lets the animation
        // end. A tap sent straight after the change could meet a dialog still on its way in.
        ui.UIState(state);
        screens.RunRealSeconds(0.5);  // shown, and its opening played
    }
    // Looks the control up by its path below the screen object and taps its rectangle. The
    // assertion returns from this helper alone, so after a wrong path the test goes on without the
    // tap and its later checks fail too; the path in the message names the cause.
    void TapAt(engine::Object* screen, const std::string& path) {
        const engine::RectTransform* rect = RectAt(screen, path);
        ASSERT_NE(rect, nullptr) << path;
        screens.Tap(*rect);
    }

    // Has to stay declared above the two references. Members are initialised in declaration order,
    // and both references are taken from this object.
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    GameManager& game = screens.Game();
};

TEST_F(OpenDialogs, SwitchingVibrationOffStillBuzzesForThatPressAndOnDoesNot) {
    Open(UISTATE::SETTINGS);
    // Drops whatever start-up and opening may have requested, so the counts below belong to the
    // taps alone.
    Buzzer().ClearRecord();
    TapAt(ui.settings.Get(), "Panel/Pages/Sound/Vibration");
    // The press asks for its buzz before the switch changes the setting. Switching off is
    // therefore still felt, while the tap that switches on again is asked for with vibration off
    // and is suppressed.
    ASSERT_EQ(Buzzer().RequestCount(), 1u);
    EXPECT_FALSE(Buzzer().LastRequest().suppressed);
    EXPECT_EQ(Buzzer().LastRequest().milliseconds, UISettings::PRESS_VIBRATE_MS);
    EXPECT_FALSE(Haptics::IsEnabled());
    EXPECT_FALSE(game.Vibrate());

    TapAt(ui.settings.Get(), "Panel/Pages/Sound/Vibration");
    ASSERT_EQ(Buzzer().RequestCount(), 2u);
    EXPECT_TRUE(Buzzer().LastRequest().suppressed) << "asked for while still off";
    EXPECT_TRUE(Haptics::IsEnabled());
    EXPECT_TRUE(game.Vibrate());
}

TEST_F(OpenDialogs, SoundSwitchMutesSavesAndSlidesItsHandle) {
    Open(UISTATE::SETTINGS);
    const UISettings::ToggleData& sound = ui.uiSettings->toggleData[UISettings::SOUND];
    TapAt(ui.settings.Get(), "Panel/Pages/Sound/Sound");
    // Half the slide time leaves the handle strictly between its two ends. A handle that jumped
    // would already stand at HANDLE_OFF_X and fail the second comparison.
    screens.RunRealSeconds(Tuning{}.switchSeconds / 2);
    const float midway = sound.handle->GetObject().LocalPosition().x;
    EXPECT_LT(midway, UISettings::HANDLE_ON_X);
    EXPECT_GT(midway, UISettings::HANDLE_OFF_X) << "it slides, it does not jump";
    // The other half plus one frame brings the slide to its end, where the position has to be
    // exact and no longer just in range.
    screens.RunRealSeconds(Tuning{}.switchSeconds / 2 + FRAME);
    EXPECT_FLOAT_EQ(sound.handle->GetObject().LocalPosition().x, UISettings::HANDLE_OFF_X);
    EXPECT_FLOAT_EQ(sound.backgroundOn->Alpha(), 0.0f);
    EXPECT_TRUE(screens.Audio().audioSourceSFX->mute);
    EXPECT_FALSE(game.Sound());
}

TEST_F(OpenDialogs, AcceptClosesTheSettingsIntoTheMenu) {
    Open(UISTATE::SETTINGS);
    TapAt(ui.settings.Get(), "Panel/Accept");
    // Accept starts the closing animation first. The state becomes MENU after
    // settingsCloseSeconds, which is why the screens are compared only after the wait below.
    EXPECT_EQ(ui.uiSettings->anim->CurrentState(), UISettings::CLOSE_STATE);
    screens.RunRealSeconds(Tuning{}.settingsCloseSeconds + FRAME);
    EXPECT_EQ(ui.currState, UISTATE::MENU);
    EXPECT_FALSE(ui.settings->ActiveSelf());
    EXPECT_TRUE(ui.mainMenu->ActiveSelf());
}

// Each control of the dialog's pages, pressed once from a new record: it saves its key, and a
// restart on the same data folder shows it as it was left.
TEST(SettingsDialog, EveryControlSavesItsKeyAndShowsItAfterARestart) {
    // One control and its expected effect: page is how many times Next is pressed to reach it, key
    // is its name in the saved JSON, and value is what one tap should store. The type of value
    // also decides which widget is checked after the restart.
    struct Case {
        int page;
        const char* path;
        const char* key;
        nlohmann::json value;
    };
    // Two rows use the same quality choice, so both of its outer segments are tried, each from its
    // own empty folder.
    const Case cases[] = {
        {0, "Panel/Pages/Sound/Music", "BGM", false},
        {0, "Panel/Pages/Sound/Haptics/Segments/C", "haptics", UserData::HAPTICS_STRONG},
        {0, "Panel/Pages/Sound/Quality/Segments/C", "RenderQuality", UserData::QUALITY_BATTERY},
        {0, "Panel/Pages/Sound/Quality/Segments/B", "RenderQuality", UserData::QUALITY_SHARP},
        {1, "Panel/Pages/Options/Palette/Segments/B", "palette", UserData::PALETTE_RED_GREEN},
        {1, "Panel/Pages/Options/LeftHanded", "leftHanded", true},
        {1, "Panel/Pages/Options/BatterySaver", "batterySaver", true},
        {1, "Panel/Pages/Options/ReducedMotion", "reducedMotion", true},
        {1, "Panel/Pages/Options/TimingAssist", "timingAssist", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new folder for each case keeps the record saved by one case from being the starting
        // point of the next.
        coretest::TempFolder data;
        {
            // This world lives in an inner block, so it is destroyed before the second one opens
            // the same folder. What the second one shows can then come only from the data left on
            // disk.
            ScreenTestWorld screens({}, data.Path().string());
            ASSERT_TRUE(screens.RunStartup());
            UIManager& ui = screens.Screens();
            ui.UIState(UISTATE::SETTINGS);
            screens.RunRealSeconds(0.5);
            // Page 0 needs no turn and page 1 needs one. The page has to be in front, since the
            // tap goes to the place where the control is shown.
            for (int turn = 0; turn < c.page; ++turn) screens.Tap(*RectAt(ui.settings.Get(), "Panel/Next"));
            EXPECT_EQ(ui.uiSettings->CurrentPage(), c.page);
            const engine::RectTransform* control = RectAt(ui.settings.Get(), c.path);
            ASSERT_NE(control, nullptr);
            screens.Tap(*control);
            // The "{}" fallback keeps the parse valid when nothing was saved. The lookup below
            // then yields null, and the case fails with a readable comparison instead of an
            // exception.
            const nlohmann::json saved =
                nlohmann::json::parse(screens.World().Preferences().GetString(UserData::KEY, "{}"));
            EXPECT_EQ(saved.value(c.key, nlohmann::json()), c.value) << saved.dump();
            // A new record has level 1. Reading a missing level as 0 shows up a save that wrote
            // the changed key and dropped the others.
            EXPECT_EQ(saved.value("level", 0), 1) << "the rest of the record is there";
        }
        // Stands for the restart: a second game started on the same folder, with no control
        // touched.
        ScreenTestWorld again({}, data.Path().string());
        ASSERT_TRUE(again.RunStartup());
        const UISettings& settings = *again.Screens().uiSettings;
        const nlohmann::json saved = nlohmann::json::parse(again.World().Preferences().GetString(UserData::KEY, "{}"));
        EXPECT_EQ(saved.value(c.key, nlohmann::json()), c.value) << "the start-up kept it";
        // Boolean keys belong to switches and number keys to choice rows, so the JSON type picks
        // the widget to compare.
        if (c.value.is_boolean()) {
            // The last branch takes any boolean key not named before it, so a new switch in the
            // table needs its own branch here or it is checked against TIMING_ASSIST.
            const int index = std::string(c.key) == "BGM"             ? UISettings::MUSIC
                              : std::string(c.key) == "leftHanded"    ? UISettings::LEFT_HANDED
                              : std::string(c.key) == "batterySaver"  ? UISettings::BATTERY_SAVER
                              : std::string(c.key) == "reducedMotion" ? UISettings::REDUCED_MOTION
                                                                      : UISettings::TIMING_ASSIST;
            EXPECT_EQ(settings.SwitchToggle(index)->IsOn(), c.value.get<bool>());
        } else {
            // Works the same way for choices: a number key that is neither haptics nor
            // RenderQuality is looked up in the palette row.
            const UIChoice* row = std::string(c.key) == "haptics"         ? settings.haptics.Get()
                                  : std::string(c.key) == "RenderQuality" ? settings.quality.Get()
                                                                          : settings.palette.Get();
            EXPECT_EQ(row->Shown(), c.value.get<int>());
        }
    }
}

TEST_F(OpenDialogs, TheHapticsRowSetsTheStrengthAndOffIsTheVibrationSwitch) {
    Open(UISTATE::SETTINGS);
    UIChoice& haptics = *ui.uiSettings->haptics;
    const std::string row = "Panel/Pages/Sound/Haptics/Segments/";
    // Segment C is the strong setting. Its own buzz still has the plain PRESS_MS length, because
    // the feedback goes out before the new strength applies.
    TapAt(ui.settings.Get(), row + "C");
    EXPECT_EQ(Buzzer().LastRequest().milliseconds, Haptics::PRESS_MS) << "the press is felt before it changes";
    // A direct request after the tap measures the new strength, which the tap's own buzz could not
    // show.
    Haptics::Vibrate(Haptics::PRESS_MS);
    EXPECT_EQ(Buzzer().LastRequest().milliseconds, 2 * Haptics::PRESS_MS) << "strong doubles";
    EXPECT_EQ(game.HapticStrength(), UserData::HAPTICS_STRONG);
    Buzzer().ClearRecord();
    // Segment A is off. It also moves the vibration switch, and the count of one proves that this
    // second change asks for no buzz of its own.
    TapAt(ui.settings.Get(), row + "A");
    EXPECT_EQ(Buzzer().RequestCount(), 1u) << "one press, one buzz: the switch follows quietly";
    EXPECT_FALSE(game.Vibrate());
    EXPECT_FALSE(ui.uiSettings->SwitchToggle(UISettings::VIBRATE)->IsOn());
    EXPECT_EQ(game.HapticStrength(), UserData::HAPTICS_STRONG) << "off keeps the strength for later";
    // Switching on through the other control has to bring the row back to strong, which works
    // because off left the stored strength alone.
    TapAt(ui.settings.Get(), "Panel/Pages/Sound/Vibration");
    EXPECT_EQ(haptics.Shown(), UserData::HAPTICS_STRONG) << "on again at the strength chosen";
    // Segment B is the light setting, at which a request keeps its length: UNLOCK_MS goes in and
    // UNLOCK_MS is recorded, where strong would record twice that.
    TapAt(ui.settings.Get(), row + "B");
    Haptics::Vibrate(Haptics::UNLOCK_MS);
    EXPECT_EQ(Buzzer().LastRequest().milliseconds, Haptics::UNLOCK_MS);
    EXPECT_TRUE(game.Vibrate());
    EXPECT_EQ(game.HapticStrength(), UserData::HAPTICS_LIGHT);
}

TEST(SettingsDialog, OnADeviceThatCannotVibrateTheHapticsRowIsGreyedWithItsReason) {
    ScreenTestWorld screens;
    // Set before start-up so that the dialog already finds a device without vibration when it is
    // set up.
    Buzzer().SetAvailable(false);
    ASSERT_TRUE(screens.RunStartup());
    const UIChoice& haptics = *screens.Screens().uiSettings->haptics;
    EXPECT_FALSE(haptics.Available());
    EXPECT_FALSE(haptics.group->interactable);
    EXPECT_TRUE(haptics.reason->GetObject().ActiveSelf());
    EXPECT_EQ(haptics.reason->text, UISettings::NO_VIBRATION_REASON);
    // Availability was changed on the shared device and not in this world, so it is put back for
    // the tests that run after this one.
    Buzzer().SetAvailable(true);
}

TEST(SettingsDialog, BatterySaverCapsTheFrameRateAtThirty) {
    for (bool saver : {false, true}) {
        SCOPED_TRACE(saver ? "saver on" : "saver off");
        ScreenTestWorld screens;
        UserData record;
        record.batterySaver = saver;
        // The setting comes from the saved record, so this also shows that start-up applies the
        // frame rate without the dialog being opened.
        screens.World().Preferences().SetString(UserData::KEY, record.ToJson());
        ASSERT_TRUE(screens.RunStartup());
        EXPECT_EQ(engine::Device::Instance().screen.TargetFrameRate(),
                  saver ? UISettings::BATTERY_FRAME_RATE : UISettings::FULL_FRAME_RATE);
    }
}

TEST_F(OpenDialogs, ThePagesTurnBothWaysRoundAndOpenOnTheFirst) {
    Open(UISTATE::SETTINGS);
    UISettings& settings = *ui.uiSettings;
    const int count = static_cast<int>(settings.pages.size());
    // With a single page, turning either way would stay on page 0 and the wrap could not be seen.
    ASSERT_GE(count, 2);
    // From page 0, Previous wraps to the last page. With 2 pages CurrentPage() becomes 1 and the
    // label reads "2 / 2", because the label counts from one and the index from zero.
    TapAt(ui.settings.Get(), "Panel/Previous");
    EXPECT_EQ(settings.CurrentPage(), count - 1);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(settings.pages[static_cast<std::size_t>(i)]->ActiveSelf(), i == count - 1);
    EXPECT_EQ(settings.pageNumber->text, std::to_string(count) + " / " + std::to_string(count));
    TapAt(ui.settings.Get(), "Panel/Next");
    EXPECT_EQ(settings.CurrentPage(), 0);
    // Leaves the dialog on its second page, so the 0 found after reopening has to come from the
    // opening and not from where it was left.
    TapAt(ui.settings.Get(), "Panel/Next");
    ui.UIState(UISTATE::MENU);
    screens.RunRealSeconds(0.5);
    Open(UISTATE::SETTINGS);
    EXPECT_EQ(settings.CurrentPage(), 0);
}

// ---- Leave ----

TEST_F(OpenDialogs, BackOnTheLeaveDialogIsItsCancel) {
    // Both rounds run in the same world, so the second one also shows that the dialog opens
    // properly again after a close.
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
        // The end of the opening switched this animator off, so the cancel has to switch it on
        // again or the closing state would not play.
        EXPECT_TRUE(ui.uiLeave->anim->Enabled());
        EXPECT_EQ(Buzzer().RequestCount(), 1u);
        // Stops two frames before the close is due, and the three frames below end one frame after
        // it. The dialog therefore has to vanish within that short window, neither at once nor
        // late.
        screens.RunRealSeconds(Tuning::Current().leaveCloseSeconds - 2 * FRAME);
        EXPECT_TRUE(ui.leave->ActiveSelf()) << "the close plays first";
        screens.RunRealSeconds(3 * FRAME);
        EXPECT_FALSE(ui.leave->ActiveSelf());
        EXPECT_EQ(ui.currState, UISTATE::MENU);
        // Both ways out end in the menu. A quit request here would mean that back was taken for
        // the quit button.
        EXPECT_FALSE(engine::Device::Instance().application.IsQuitRequested());
    }
}

TEST_F(OpenDialogs, OpeningAnimationSwitchesTheLeaveAnimatorOff) {
    Open(UISTATE::LEAVE);
    // Open has already run half a second, which covers the opening, so the animator is looked at
    // after its end.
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
    // Builds on the started game: enters a battle without the tutorial, then pauses it. The
    // assertions on the way stop a test whose battle or pause never came about.
    void SetUp() override {
        OpenDialogs::SetUp();
        ASSERT_TRUE(ui.uiPause && ui.uiGameplay);
        game.SetTutorial(false);
        ui.UIState(UISTATE::INGAME);
        screens.RunRealSeconds(0.1);
        ASSERT_TRUE(game.IsGameplay());
        // Pause and EnableUI are called directly, without a tap, so these tests do not depend on
        // the pause button. After the two calls the dialog is up and the time scale is 0.
        ui.uiGameplay->Pause();
        ui.uiPause->EnableUI();
        ASSERT_TRUE(pause().ActiveInHierarchy());
        ASSERT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
        // Runs on real seconds because game time stands still here, yet the dialog's opening still
        // has to play.
        screens.RunRealSeconds(0.5);
    }
    // Looks the object up on each call and not once at construction, since SetUp checks uiPause
    // only after start-up.
    engine::Object& pause() { return ui.uiPause->GetObject(); }
    std::string Digit() { return ui.uiPause->countdown->GetText(); }
    // Samples the countdown at times after now: the text and whether time runs again.
    std::vector<std::pair<std::string, bool>> Sample(const std::vector<double>& at) {
        // The start is read once, so each entry of the list is an offset from the same moment and
        // not from the sample before it. The times have to rise: one already past is met at once
        // and would record a later moment.
        const double start = screens.World().RealTime();
        std::vector<std::pair<std::string, bool>> seen;
        for (double t : at) {
            screens.World().RunUntil([&] { return screens.World().RealTime() >= start + t; });
            seen.emplace_back(Digit(), engine::Time::TimeScale() > 0.0f);
        }
        return seen;
    }
};

// The back key in battle does what the pause button does, and on the pause dialog what Resume does.
TEST_F(OpenDialogs, BackInBattlePausesAndBackAgainResumes) {
    game.SetTutorial(false);
    ui.UIState(UISTATE::INGAME);
    screens.RunRealSeconds(0.1);
    ASSERT_TRUE(game.IsGameplay());
    engine::Object& pause = ui.uiPause->GetObject();
    screens.PressBack();
    screens.RunRealSeconds(0.5);
    EXPECT_TRUE(pause.ActiveInHierarchy()) << "back opens the pause dialog";
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    screens.PressBack();
    screens.RunRealSeconds(1.0);
    EXPECT_EQ(ui.uiPause->countdown->GetText(), "3") << "back again counts down to play";
    // Pressed about 1 s into a countdown of 3.5 s. Left alone it ends within the 3 s that follow;
    // started again it would run until about 4.5 s and the dialog would still be up at 4 s.
    screens.PressBack();
    screens.RunRealSeconds(3.0);
    EXPECT_FALSE(pause.ActiveSelf()) << "a back during the countdown does not start it again";
    EXPECT_GT(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(ui.currState, UISTATE::INGAME);
}

TEST_F(PausedBattle, CountdownRunsOnRealTimeAndThenPlayGoesOn) {
    TapAt(&pause(), "Panel/Resume");
    // Dates the press back to before the tap's frames, so the sample times count from the press
    // itself.
    const double pressed = screens.World().RealTime() - 2 * FRAME;  // the tap's two frames
    const std::vector<std::pair<std::string, bool>> expected = {{"", false},  {"3", false}, {"3", false}, {"2", false},
                                                                {"1", false}, {"1", false}, {"1", true}};
    // The samples sit 0.1 s on either side of the changes at 0.5, 1.5 and 3.5 s, with one more
    // just after 2.5 s. The last pair still reads "1" with time running, since the text is not
    // cleared when play goes on.
    const std::vector<double> times = {0.4, 0.6, 1.4, 1.6, 2.6, 3.4, 3.6};
    std::vector<double> fromNow;
    // Turns a time since the press into one from now. With two frames gone, 0.4 becomes about
    // 0.367.
    for (double t : times) fromNow.push_back(t - (screens.World().RealTime() - pressed));
    EXPECT_EQ(Sample(fromNow), expected);
    EXPECT_FALSE(pause().ActiveSelf());
    EXPECT_EQ(ui.currState, UISTATE::INGAME);
}

TEST_F(PausedBattle, SecondResumeStartsTheCountdownAgain) {
    TapAt(&pause(), "Panel/Resume");
    screens.RunRealSeconds(1.0);
    ASSERT_EQ(Digit(), "3");
    // Called directly while the first countdown shows 3, so two countdowns would overlap if the
    // first were not dropped.
    ui.uiPause->Resume();
    // The first countdown would show 2 at +0.5 and 1 at +1.5 and play at +2.5 from here.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"3", false}, {"3", false}, {"2", false}, {"1", false}, {"1", true}};
    // The sample at 0.9 tells the two apart: the restarted countdown still shows 3, while the
    // first would have moved on to 2. Play at 3.6 and not at 2.9 confirms it.
    EXPECT_EQ(Sample({0.4, 0.9, 1.9, 2.9, 3.6}), expected);
}

TEST_F(PausedBattle, SwitchesSetTheSettingOfTheSameMeaning) {
    struct Row {
        const char* row;
        bool soundAfter;
        bool vibrateAfter;
        bool musicAfter;
    };
    // The rows build on each other, as no switch is turned back: after the Music tap sound is
    // still off from the row before. Each row then shows that its own tap changed one setting and
    // left the others.
    const Row rows[] = {
        {"Panel/Sound", false, true, true},
        {"Panel/Music", false, true, false},
        {"Panel/Vibration", false, false, false},
    };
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
        EXPECT_EQ(settings.SwitchToggle(UISettings::MUSIC)->IsOn(), row.musicAfter) << "one music switch";
    }
    // The game is still paused, so the slides can only finish if the switches move on real time.
    screens.RunRealSeconds(Tuning{}.switchSeconds + FRAME);
    for (const UIPause::ToggleData& entry : ui.uiPause->toggleData) {
        EXPECT_FLOAT_EQ(entry.handle->GetObject().LocalPosition().x, UIPause::HANDLE_OFF_X) << "slid while paused";
        EXPECT_FLOAT_EQ(entry.backgroundOn->Alpha(), 0.0f);
    }
}

// Switches changed in the settings dialog since the last pause show as they are, and opening the
// dialog applies nothing again (no click, no buzz).
TEST_F(PausedBattle, ThePauseSwitchesShowTheSettingsOfNow) {
    // Changes the settings behind the pause dialog's back, through the switches of the settings
    // dialog.
    for (int k : {UISettings::SOUND, UISettings::MUSIC, UISettings::VIBRATE})
        ui.uiSettings->SwitchToggle(k)->SetIsOn(false);
    // Clears any buzz from those changes, so the zero below speaks for the reopening alone.
    Buzzer().ClearRecord();
    // Opening the dialog again is what copies the current settings into its switches.
    ui.uiPause->EnableUI();
    for (const UIPause::ToggleData& entry : ui.uiPause->toggleData) EXPECT_FALSE(entry.toggle->IsOn()) << entry.name;
    EXPECT_EQ(Buzzer().RequestCount(), 0u);
    EXPECT_FALSE(game.BGM());
    EXPECT_FALSE(game.Sound());
}

TEST_F(PausedBattle, HomeLeavesTheBattleForTheMenu) {
    TapAt(&pause(), "Panel/Home");
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "so the reload can run";
    // RunUntil gives a negative result when the condition is not met in time. The condition also
    // waits for the transition to go, because the state alone may change while the screen is still
    // covered.
    ASSERT_GE(screens.World().RunUntil([&] { return ui.currState == UISTATE::MENU && !ui.transition->ActiveSelf(); }),
              0);
    EXPECT_FALSE(game.IsGameplay());
    EXPECT_FALSE(pause().ActiveSelf());
    ui.UIState(UISTATE::INGAME);
    screens.RunRealSeconds(0.1);
    EXPECT_FALSE(pause().ActiveInHierarchy()) << "the next battle starts unpaused";
}

TEST_F(OpenDialogs, LosingFocusPausesOnlyInBattle) {
    auto& app = engine::Device::Instance().application;
    app.SetFocus(false);
    screens.World().Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f) << "the menu goes on";
    // Focus is given back first, so that the next SetFocus(false) is a real loss of focus and not
    // a repeat of the same state.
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
