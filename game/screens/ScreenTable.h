#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldRecord.h"
#include "game/core/UISTATE.h"

namespace game {

// One screen template: loaded from UI_PATH + name under the canvas at start-up, in the table's order.
struct ScreenTemplate {
    std::string name;
    // The screen manager's field that holds it; none: reached by name only (UIManager::Screen).
    std::string field;
    // The manager's fields pointed at the behaviours found on the screen or under it ("uiMenu").
    std::vector<std::string> behaviours;
    // Shown as it is loaded (only the first screen, the loading screen, is).
    bool active = false;
    // Drawn over the screen of this name and everything before it: moved behind it to the end.
    std::string drawnOver;
    // Made this many frames after the first of the screens loaded side by side (0: at once): making
    // them all in one frame held a phone's browser (4x slower CPU) for over 200 ms.
    int framesLater = 0;
    SALVO_RECORD(ScreenTemplate, SALVO_FIELD(name), SALVO_FIELD(field), SALVO_FIELD(behaviours), SALVO_FIELD(active),
                 SALVO_FIELD(drawnOver), SALVO_FIELD(framesLater))
};

// A screen of a state's row and whether the state shows it.
struct ScreenShown {
    std::string screen;
    bool on = false;
    SALVO_RECORD(ScreenShown, SALVO_FIELD(screen), SALVO_FIELD(on))
};

// What entering one screen state does, in this order: the manager's own `enter` steps, EnableUI of
// the `enable` screen's behaviour, the game clock back to normal speed when `resumeTime`, the
// `screens` on and off, the `close` steps. `back` is what the back key does in the state: one of the
// manager's steps, or the Back of that screen's behaviour; none does nothing.
struct StateRow {
    UISTATE state = UISTATE::MENU;
    std::vector<std::string> enter;
    std::string enable;
    bool resumeTime = false;
    std::vector<ScreenShown> screens;
    std::vector<std::string> close;
    std::string back;
    SALVO_RECORD(StateRow, SALVO_FIELD(state), SALVO_FIELD(enter), SALVO_FIELD(enable), SALVO_FIELD(resumeTime),
                 SALVO_FIELD(screens), SALVO_FIELD(close), SALVO_FIELD(back))
};

// The screens and the screen states, as data: the GameScreens template (Prefabs/UI/Screens), which
// the main scene places before the screen manager. Adding a screen is its template and its row here.
struct ScreenTable {
    std::vector<ScreenTemplate> screens;
    std::vector<StateRow> states;
    SALVO_RECORD(ScreenTable, SALVO_FIELD(screens), SALVO_FIELD(states))

    const ScreenTemplate* FindScreen(const std::string& name) const;
    const StateRow* FindState(UISTATE state) const;

    // The running engine's table; none (empty) until one has been read.
    static const ScreenTable& Current();
    static bool Read();
    static void Use(const ScreenTable& table);
    static const char* const PATH;
};

}  // namespace game
