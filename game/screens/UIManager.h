#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"
#include "game/core/UISTATE.h"

namespace game {

class UILoading;
class UIMenu;
class UIGameplay;
class UILeave;
class UIWin;
class UILose;
class UITransition;
class UISettings;
class UIShop;
class UIPause;

// Owns the screens and the screen state machine. The start-up routine loads every screen under the
// canvas while the loading bar fills; afterwards every change of screen goes through UIState, which
// blocks touch input until the change has been applied. Also reads the back key and starts the
// full-screen transitions.
class UIManager : public Singleton<UIManager> {
    SALVO_COMPONENT(UIManager)
public:
    // The start-up waits, in game seconds (time runs at scale 1 during start-up).
    static constexpr float SETTLE_SECONDS = 1.0f;
    static constexpr float MENU_DELAY = 0.4f;
    static constexpr int BACK_VIBRATE_MS = 25;

    UIManager() = default;

    engine::Ref<engine::Object> canvas;
    // May be placed on the scene; otherwise loaded first at start-up.
    engine::Ref<engine::Object> loadingScreen;
    engine::Ref<engine::Object> mainMenu;
    engine::Ref<engine::Object> gameplay;
    engine::Ref<engine::Object> leave;
    engine::Ref<engine::Object> win;
    engine::Ref<engine::Object> lose;
    engine::Ref<engine::Object> shop;
    engine::Ref<engine::Object> settings;
    // Full-screen invisible element that swallows every touch while active.
    engine::Ref<engine::Object> raycast;
    engine::Ref<engine::Object> transition;
    engine::Ref<engine::Object> tutorial;
    // Sprite atlases the screens draw from, read on a worker from the first frame on: the loading
    // screen's own instantiation would otherwise decode its atlas on the frame thread.
    std::vector<std::string> preloadSprites;

    // The screens' behaviours, found on their screens at start-up (none where a screen is missing).
    engine::Ref<UILoading> uiLoading;
    engine::Ref<UIMenu> uiMenu;
    engine::Ref<UIGameplay> uiGameplay;
    engine::Ref<UILeave> uiLeave;
    engine::Ref<UIWin> uiWin;
    engine::Ref<UILose> uiLose;
    engine::Ref<UITransition> uiTransition;
    engine::Ref<UISettings> uiSettings;
    engine::Ref<UIShop> uiShop;
    // The pause dialog embedded in the in-battle display.
    engine::Ref<UIPause> uiPause;

    UISTATE currState = UISTATE::MENU;

    SALVO_FIELDS(UIManager, SALVO_FIELD(canvas), SALVO_FIELD(loadingScreen), SALVO_FIELD(mainMenu),
                 SALVO_FIELD(gameplay), SALVO_FIELD(leave), SALVO_FIELD(win), SALVO_FIELD(lose), SALVO_FIELD(shop),
                 SALVO_FIELD(settings), SALVO_FIELD(raycast), SALVO_FIELD(transition), SALVO_FIELD(tutorial),
                 SALVO_FIELD(preloadSprites))

    // As the scene is made: asks for what the start-up will load, so it is read by its first frame.
    void Awake() override;
    // When the scene starts: the start-up routine.
    void Start() override;
    // The back key, by state; Enter and Space press the top screen's buttons (ScreenKeys).
    void Update() override;
    // The start-up routine: loads the screens (a missing one is logged and skipped), fills the bar,
    // runs the audio and game preloads, sets up the dialogs and the shop, then enters the main menu.
    engine::Routine Preload();
    // Starts the start-up routine again.
    void Init();

    // Blocks touch input, then after `duration` seconds of real time (so also while the game is
    // paused; never inside this call) switches the screens of `state` and lifts the block.
    void UIState(UISTATE state, float duration = 0.0f);
    // Shows the transition overlay and runs its stage-reload transition. `loadStage` true ends in
    // battle, false in the main menu (what every button of the game asks for).
    void StartTransition(float delay = 0.0f, bool loadStage = true);
    // Shows the transition overlay and runs its play transition.
    void StartTransitionPlay();
    // Shows the tutorial overlay when `act` is true; false changes nothing.
    void SetActiveTutorial(bool act = true);
    // Shows or hides the input blocker.
    void RaycastTarget(bool act);

    // Whether a state change is pending (the input blocker is showing).
    bool IsChangePending() const;
    // How many times the start-up routine has reached the main menu.
    int StartupsDone() const { return startupsDone; }

private:
    engine::Routine LoadScreen(const char* name, engine::Ref<engine::Object>& into, bool active);
    engine::Routine LoadAllScreens();
    void PrefetchScreens();
    void FindScreenBehaviours();
    engine::Routine PreloadManagers();
    void AddLoadingBar(float value);
    // A screen of a state's row and whether the state shows it.
    struct ScreenShown {
        engine::Ref<engine::Object> UIManager::*screen;
        bool on;
    };
    struct StateRow {
        UISTATE state;
        void (UIManager::*enter)();
        bool resumeTime;
        std::vector<ScreenShown> screens;
        void (UIManager::*close)();
    };
    static const std::vector<StateRow>& StateRows();
    void SwitchTo(UISTATE state);
    void EnterMenu();
    void ClosePause();
    void EnterBattle();
    void ShowBattleDisplay();
    void EnterWin();
    void EnterLose();
    void EnterShop();
    void OnBack();
    static void Show(engine::Ref<engine::Object>& screen, bool on);
    void OnFirstMenu();

    int startupsDone = 0;
    bool firstMenuShown = false;
};

}  // namespace game
