/*
 * Makes the component types of the screens known to the registry and installs the callback through
 * which ScreenSwitch changes the screen. The callback asks for the UIManager each time it runs
 * instead of holding a pointer to one taken here, so it keeps no state between calls.
 */
#include "game/screens/ScreensModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/ScreenSwitch.h"
#include "game/screens/GameScreens.h"
#include "game/screens/HandedMirror.h"
#include "game/screens/NoticeCard.h"
#include "game/screens/PaletteLook.h"
#include "game/screens/ScreenKeys.h"
#include "game/screens/SkinButton.h"
#include "game/screens/SkinPreview.h"
#include "game/screens/UIChoice.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILeave.h"
#include "game/screens/UILoading.h"
#include "game/screens/UILose.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UINotice.h"
#include "game/screens/UIPause.h"
#include "game/screens/UIProgressCode.h"
#include "game/screens/UISettings.h"
#include "game/screens/UIShop.h"
#include "game/screens/UITransition.h"
#include "game/screens/UIWin.h"

namespace game {

void RegisterScreens(engine::ComponentRegistry& registry) {
    registry.RegisterAll<NoticeCard, SkinButton, SkinPreview, UIGameplay, UILeave, UILoading, UILose, UIManager, UIMenu,
                         UINotice, UIPause, UISettings, UIShop, UITransition, UIWin>();
    registry.RegisterAll<GameScreens, HandedMirror, PaletteLook, ScreenKeys, UIChoice, UIProgressCode>();
    // Found or made: a won or lost battle always reaches its screen.
    ScreenSwitch::Set([](UISTATE state) {
        // The second argument is 0, where UILeave passes the length of its closing animation, so
        // this switch asks for no wait. When Instance() gives null, the request is dropped.
        if (UIManager* ui = UIManager::Instance()) ui->UIState(state, 0.0f);
    });
}

}  // namespace game
