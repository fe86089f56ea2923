#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"
#include "game/core/UISTATE.h"
#include "game/screens/ScreenTable.h"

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
class ScreenActions;

// Owns the screens and the screen state machine, both as the screen table (Prefabs/UI/Screens) gives
// them: the start-up routine loads every screen of the table under the canvas while the loading bar
// fills; afterwards every change of screen goes through UIState, which blocks touch input until the
// state's row has been applied. Also reads the back key and starts the full-screen transitions.
class UIManager : public Singleton<UIManager> {
    SALVO_COMPONENT(UIManager)
public:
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

    // The screens' behaviours, found on their screens at start-up as the screen table names them
    // (none where a screen is missing).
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

    SALVO_FIELDS_OUT_OF_LINE(UIManager)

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

    // The screen of the table's row `name` (in its field when the row names one); null when it is
    // not loaded or the table has no such row.
    engine::Object* Screen(const std::string& name);
    // Keeps `screen` as the table's screen `name`, with the behaviours its row names found on it.
    void KeepScreen(const std::string& name, engine::Object* screen);
    // The running engine's screen table, read from its template on first use when the scene placed none.
    const ScreenTable& Table();

private:
    engine::Routine LoadScreen(const ScreenTemplate& row, bool active);
    static int FramesLater(const ScreenTemplate& row);
    engine::Routine LoadAllScreens();
    void PrefetchScreens();
    void FindScreenBehaviours(const ScreenTemplate& row);
    engine::Routine PreloadManagers();
    void AddLoadingBar(float value);
    engine::Ref<engine::Object>* Slot(const ScreenTemplate& row);
    ScreenActions* ActionsOf(const std::string& screen);
    static const std::map<std::string, void (UIManager::*)()>& Steps();
    bool RunStep(const std::string& step);
    void SwitchTo(UISTATE state);
    void ClosePause();
    void ShowBattleDisplay();
    void AskToLeave();
    void OnBack();
    static void Show(engine::Object* screen, bool on);
    void OnFirstMenu();

    // The screens of rows that name no field of this manager.
    std::map<std::string, engine::Ref<engine::Object>> byName;
    int startupsDone = 0;
    bool firstMenuShown = false;
    bool tableLoadTried = false;
};

}  // namespace game
