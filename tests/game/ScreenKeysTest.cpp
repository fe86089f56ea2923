// The desktop keys on the game's own dialogs and payout screens: Enter presses the screen's main
// button, Space its pause button, and a key with no button on the screen on top changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "ScreenTestWorld.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/widgets/Button.h"
#include "game/core/GameManager.h"
#include "game/core/ProgressCode.h"
#include "game/screens/ScreenKeys.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIProgressCode.h"
#include "game/screens/UISettings.h"

using namespace game;

using screentest::RectAt;
using screentest::ScreenTestWorld;

namespace {

using Kind = engine::InputEventKind;

struct Keys {
    ScreenTestWorld screens;
    UIManager& ui = screens.Screens();
    GameManager& game = screens.Game();

    void Open(UISTATE state) {
        ui.UIState(state);
        screens.RunRealSeconds(1.0);  // shown, and its buttons grown in
    }
    void Tap(engine::Object* screen, const std::string& path) {
        const engine::RectTransform* rect = RectAt(screen, path);
        ASSERT_NE(rect, nullptr) << path;
        screens.Tap(*rect);
    }
    // The import question of the settings' progress page, asked about a code of level 9.
    void AskImport() {
        Open(UISTATE::SETTINGS);
        while (ui.uiSettings->CurrentPage() != static_cast<int>(ui.uiSettings->pages.size()) - 1)
            Tap(ui.settings.Get(), "Panel/Next");
        ProgressCode::Progress progress;
        progress.level = 9;
        progress.skinBought[0] = progress.weaponBought[0] = true;  // the first looks come with the game
        engine::Device::Instance().clipboard.Copy(ProgressCode::Encode(progress));
        Tap(ui.settings.Get(), "Panel/Pages/Progress/Import");
        ASSERT_TRUE(ImportAsked());
    }
    bool ImportAsked() const {
        const UIProgressCode* page = ui.settings->GetComponent<UIProgressCode>();
        return page && page->confirm && page->confirm->ActiveSelf();
    }
    void Press(Kind key) {
        engine::Engine::Current()->GetInput().Feed({key});
        screens.RunRealSeconds(3.0);  // the press, and whatever it starts, played out
    }
    bool Quitting() const { return engine::Device::Instance().application.IsQuitRequested(); }
};

struct KeyCase {
    const char* name;
    UISTATE screen;
    bool askImport;
    Kind key;
    UISTATE after;
    bool screenStillShown;
    bool quits;
    int level;  // the record's level after the key
};

TEST(ScreenKeys, EnterPressesTheMainButtonAndSpaceOnlyAPauseButton) {
    const KeyCase cases[] = {
        {"win: Enter is CONTINUE", UISTATE::WIN, false, Kind::CONFIRM, UISTATE::MENU, false, false, 1},
        {"win: Space does nothing", UISTATE::WIN, false, Kind::PAUSE, UISTATE::WIN, true, false, 1},
        {"lose: Enter is RETRY", UISTATE::LOSE, false, Kind::CONFIRM, UISTATE::MENU, false, false, 1},
        {"settings: Enter is DONE", UISTATE::SETTINGS, false, Kind::CONFIRM, UISTATE::MENU, false, false, 1},
        {"settings: Space does nothing", UISTATE::SETTINGS, false, Kind::PAUSE, UISTATE::SETTINGS, true, false, 1},
        {"leave: Enter is QUIT", UISTATE::LEAVE, false, Kind::CONFIRM, UISTATE::LEAVE, true, true, 1},
        {"leave: Space does nothing", UISTATE::LEAVE, false, Kind::PAUSE, UISTATE::LEAVE, true, false, 1},
        // The question over the page answers Enter, not the dialog's DONE beneath it: the code is
        // taken in and the stage reloaded into the menu.
        {"import asked: Enter is REPLACE", UISTATE::SETTINGS, true, Kind::CONFIRM, UISTATE::MENU, false, false, 9},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Keys keys;
        ASSERT_TRUE(keys.screens.RunStartup());
        ASSERT_EQ(keys.ui.currState, UISTATE::MENU);
        if (c.askImport)
            keys.AskImport();
        else
            keys.Open(c.screen);
        ASSERT_EQ(keys.ui.currState, c.screen);
        engine::Object* screen = c.screen == UISTATE::WIN     ? keys.ui.win.Get()
                                 : c.screen == UISTATE::LOSE  ? keys.ui.lose.Get()
                                 : c.screen == UISTATE::LEAVE ? keys.ui.leave.Get()
                                                              : keys.ui.settings.Get();
        keys.Press(c.key);
        EXPECT_EQ(keys.ui.currState, c.after);
        EXPECT_EQ(screen->ActiveSelf(), c.screenStillShown);
        EXPECT_EQ(keys.Quitting(), c.quits);
        EXPECT_EQ(keys.game.Level(), c.level);
        if (c.askImport) {
            EXPECT_FALSE(keys.ImportAsked()) << "the question was answered";
        }
    }
}

// While a change of screen is pending (the blocker is up) no key reaches a button.
TEST(ScreenKeys, NoKeyWorksWhileAChangeOfScreenIsPending) {
    Keys keys;
    ASSERT_TRUE(keys.screens.RunStartup());
    keys.Open(UISTATE::WIN);
    keys.ui.RaycastTarget(true);
    keys.Press(Kind::CONFIRM);
    EXPECT_EQ(keys.ui.currState, UISTATE::WIN);
    EXPECT_TRUE(keys.ui.win->ActiveSelf());
}

// With no screen shown that names keys, or a button of it that a tap cannot reach, nothing is pressed.
TEST(ScreenKeys, AKeyPressesNothingWithoutAReachableButton) {
    Keys keys;
    ASSERT_TRUE(keys.screens.RunStartup());
    keys.Open(UISTATE::WIN);
    engine::Scene& scene = engine::Engine::Current()->GetScene();
    EXPECT_EQ(ScreenKeys::Press(scene, ScreenKeys::Key::PAUSE), nullptr) << "the win screen names no pause button";
    engine::Button* cont = keys.ui.win->Find("Continue")->GetComponent<engine::Button>();
    cont->SetInteractable(false);
    EXPECT_EQ(ScreenKeys::Press(scene, ScreenKeys::Key::MAIN), nullptr) << "not interactable";
    cont->SetInteractable(true);
    keys.ui.raycast->SetActive(true);  // the blocker covers every button
    EXPECT_EQ(ScreenKeys::Press(scene, ScreenKeys::Key::MAIN), nullptr) << "covered";
    keys.ui.raycast->SetActive(false);
    EXPECT_EQ(ScreenKeys::Press(scene, ScreenKeys::Key::MAIN), cont);
}

}  // namespace
