#pragma once
#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/core/Singleton.h"
#include "game/core/UISTATE.h"

// Owns the screens and the screen state machine. Every change of screen goes through UIState.
class UIManager : public Singleton<UIManager> {
    SALVO_COMPONENT(UIManager)
public:
    UIManager() = default;

    engine::Ref<engine::Object> canvas;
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
    UISTATE currState = UISTATE::MENU;

    SALVO_FIELDS(UIManager, SALVO_FIELD(canvas), SALVO_FIELD(loadingScreen), SALVO_FIELD(mainMenu),
                 SALVO_FIELD(gameplay), SALVO_FIELD(leave), SALVO_FIELD(win), SALVO_FIELD(lose), SALVO_FIELD(shop),
                 SALVO_FIELD(settings), SALVO_FIELD(raycast), SALVO_FIELD(transition), SALVO_FIELD(tutorial))

    // When the scene starts: the start-up routine.
    void Start() override;
    // The start-up routine: loads every screen under the canvas (missing ones are logged and
    // skipped), runs the game manager's preload, then enters the main menu.
    engine::Routine Preload();
    // Starts the start-up routine again.
    void Init();

    // Blocks touch input, then after `duration` seconds of real time (so also while the game is
    // paused; never inside this call) switches the screens of `state` and lifts the block.
    void UIState(UISTATE state, float duration = 0.0f);

private:
    engine::Routine LoadScreen(const char* name, engine::Ref<engine::Object>& into, bool active);
    void SwitchTo(UISTATE state);
    static void Show(engine::Ref<engine::Object>& screen, bool on);
};
