#pragma once
#include "game/core/UISTATE.h"

namespace game {

// How the managers below the screens ask for a screen state without seeing the screens: the screens
// subsystem sets the switch when the game registers it (RegisterScreens); until then a request is
// dropped, as it is where no screen manager can be had.
class ScreenSwitch {
public:
    using Switch = void (*)(UISTATE state);

    static void Set(Switch to);
    static void Show(UISTATE state);
};

}  // namespace game
