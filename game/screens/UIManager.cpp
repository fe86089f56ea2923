#include "game/screens/UIManager.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/Chronos.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"

SALVO_REGISTER_COMPONENT(UIManager)

void UIManager::Start() { StartRoutine(Preload()); }

void UIManager::Init() { StartRoutine(Preload()); }

engine::Routine UIManager::LoadScreen(const char* name, engine::Ref<engine::Object>& into, bool active) {
    engine::Ref<engine::Object>* slot = &into;
    co_await PreLoader::Load(
        Const::UI_PATH + name, [slot](engine::Object* o) { slot->Reset(o); }, canvas.Get(), active);
}

// The screens' own behaviours (loading bar, menu, shop, settings) and the audio preload join this
// routine with the screens that carry them; until then their steps are skipped.
engine::Routine UIManager::Preload() {
    if (!loadingScreen) {
        co_await LoadScreen("Loading", loadingScreen, true);
    } else {
        loadingScreen->SetActive(true);
    }
    co_await LoadScreen("MainMenu", mainMenu, false);
    if (loadingScreen) loadingScreen->SetAsLastSibling();
    co_await LoadScreen("Gameplay", gameplay, false);
    co_await LoadScreen("Tutorial", tutorial, false);
    co_await LoadScreen("Shop", shop, false);
    co_await LoadScreen("Settings", settings, false);
    co_await LoadScreen("Win", win, false);
    co_await LoadScreen("Lose", lose, false);
    co_await LoadScreen("Leave", leave, false);
    co_await LoadScreen("Transition", transition, false);
    co_await LoadScreen("Raycast", raycast, false);
    co_await engine::WaitFixedStep{};
    co_await engine::WaitFixedStep{};
    if (GameManager* game = GameManager::Instance()) co_await game->Preload();
    co_await engine::WaitSeconds{1.0};
    UIState(UISTATE::MENU, 0.4f);
    co_await engine::WaitSeconds{0.4};
}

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
        case UISTATE::LEAVE:
            Show(leave, true);
            break;
        case UISTATE::INGAME: {
            engine::Time::SetTimeScale(1.0f);
            for (auto* screen : {&win, &lose, &mainMenu}) Show(*screen, false);
            GameManager* game = GameManager::Instance();
            if (!game || !game->disableUIGameplay) Show(gameplay, true);
            Show(shop, false);
            break;
        }
        case UISTATE::SETTINGS:
            Show(settings, true);
            break;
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
        case UISTATE::SHOP:
            Show(shop, true);
            break;
    }
    currState = state;
    Show(raycast, false);
}

void UIManager::Update() {}

void UIManager::SetActiveTutorial(bool act) {
    if (act) Show(tutorial, true);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

bool UIManager::IsChangePending() const { return raycast && raycast->ActiveSelf(); }
