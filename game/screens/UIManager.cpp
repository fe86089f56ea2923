#include "game/screens/UIManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"

SALVO_REGISTER_COMPONENT(UIManager)

void UIManager::Show(engine::Ref<engine::Object>& screen, bool on) {
    if (screen) screen->SetActive(on);
}

void UIManager::UIState(UISTATE state, float duration) {
    Show(raycast, true);
    engine::Ref<UIManager> self(this);
    Chronos::WaitOnRealtimeSecond(
        [self, state] {
            if (self) self->SwitchTo(state);
        },
        duration);
}

void UIManager::SwitchTo(UISTATE state) {
    switch (state) {
    case UISTATE::MENU:
        for (auto* screen : {&loadingScreen, &leave}) Show(*screen, false);
        Show(mainMenu, true);
        for (auto* screen : {&gameplay, &shop, &settings, &win, &lose}) Show(*screen, false);
        break;
    case UISTATE::LEAVE: Show(leave, true); break;
    case UISTATE::INGAME: {
        engine::Time::SetTimeScale(1.0f);
        for (auto* screen : {&win, &lose, &mainMenu}) Show(*screen, false);
        GameManager* game = GameManager::Instance();
        if (!game || !game->disableUIGameplay) Show(gameplay, true);
        Show(shop, false);
        break;
    }
    case UISTATE::SETTINGS: Show(settings, true); break;
    case UISTATE::WIN:
        engine::Time::SetTimeScale(1.0f);
        Show(gameplay, false);
        Show(win, true);
        Show(lose, false);
        break;
    case UISTATE::LOSE:
        Show(lose, true);
        engine::Time::SetTimeScale(1.0f);
        Show(gameplay, false);
        Show(win, false);
        break;
    case UISTATE::SHOP: Show(shop, true); break;
    }
    currState = state;
    Show(raycast, false);
}
