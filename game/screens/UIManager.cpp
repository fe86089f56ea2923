#include "game/screens/UIManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/time/Time.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/AssetNames.h"
#include "game/core/Chronos.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"
#include "game/screens/ScreenKeys.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UILeave.h"
#include "game/screens/UILoading.h"
#include "game/screens/UILose.h"
#include "game/screens/UIMenu.h"
#include "game/screens/UIPause.h"
#include "game/screens/UISettings.h"
#include "game/screens/UIShop.h"
#include "game/screens/UITransition.h"
#include "game/screens/UIWin.h"

namespace game {

using engine::Routine;

namespace {

// The screen's behaviour, or none with a warning naming what is missing.
template <class T>
T* FindOn(const engine::Ref<engine::Object>& screen, const char* screenName, const char* behaviour) {
    T* found = PreLoader::Get<T>(screen.Get());
    if (!found) DevLog::LogWarning(std::string("screen '") + screenName + "' has no " + behaviour + "; it is left out");
    return found;
}

// The screens after the loading screen, in drawing order, with the field each is kept in.
const struct {
    const char* name;
    engine::Ref<engine::Object> UIManager::*into;
} OTHER_SCREENS[] = {{AssetNames::MAIN_MENU, &UIManager::mainMenu},
                     {AssetNames::GAMEPLAY, &UIManager::gameplay},
                     {AssetNames::TUTORIAL, &UIManager::tutorial},
                     {AssetNames::SHOP, &UIManager::shop},
                     {AssetNames::SETTINGS, &UIManager::settings},
                     {AssetNames::WIN, &UIManager::win},
                     {AssetNames::LOSE, &UIManager::lose},
                     {AssetNames::LEAVE, &UIManager::leave},
                     {AssetNames::TRANSITION, &UIManager::transition},
                     {AssetNames::RAYCAST, &UIManager::raycast}};

}  // namespace

// Not the clips yet: the audio manager may not be placed while the scene is still being made.
void UIManager::Awake() { PrefetchScreens(); }

void UIManager::Start() { StartRoutine(Preload()); }

void UIManager::Init() { StartRoutine(Preload()); }

Routine UIManager::LoadScreen(const char* name, engine::Ref<engine::Object>& into, bool active) {
    engine::Ref<engine::Object>* slot = &into;
    co_await PreLoader::Load(
        Const::UI_PATH + name, [slot](engine::Object* o) { slot->Reset(o); }, canvas.Get(), active);
}

void UIManager::AddLoadingBar(float value) {
    if (uiLoading) uiLoading->AddLoadingBar(value);
}

void UIManager::PrefetchScreens() {
    engine::ResourceStore& store = engine::Services::Resources();
    // In the order they are needed: the loading screen's atlas and the loading screen first.
    for (const std::string& path : preloadSprites) store.LoadAsync<engine::SpriteAtlas>(path);
    if (!loadingScreen) engine::Prefab::LoadAsync(store, Const::UI_PATH + AssetNames::LOADING);
    for (const auto& screen : OTHER_SCREENS) engine::Prefab::LoadAsync(store, Const::UI_PATH + screen.name);
}

Routine UIManager::LoadAllScreens() {
    // Everything the start-up loads is asked for before its first load (the screens in Awake, the
    // clips here): each load below then finds its asset read and waits only its own fixed step.
    if (AudioManager* audio = AudioManager::Instance()) audio->Prefetch();
    if (!loadingScreen) {
        co_await LoadScreen("Loading", loadingScreen, true);
    } else {
        loadingScreen->SetActive(true);
    }
    uiLoading.Reset(FindOn<UILoading>(loadingScreen, "Loading", "UILoading"));
    AddLoadingBar(0.1f);
    // The other screens load side by side (one after another each waited its own frames), then are
    // put in drawing order whichever arrived first.
    std::vector<engine::RoutineHandle> loads;
    for (const auto& screen : OTHER_SCREENS)
        loads.push_back(StartRoutine(LoadScreen(screen.name, this->*screen.into, false)));
    for (const engine::RoutineHandle& load : loads) co_await engine::WaitRoutine{load};
    for (const auto& screen : OTHER_SCREENS) {
        if (this->*screen.into) (this->*screen.into)->SetAsLastSibling();
        // Drawn over the main menu and everything before it; later screens stay hidden while it shows.
        if (screen.into == &UIManager::mainMenu && loadingScreen) loadingScreen->SetAsLastSibling();
    }
    AddLoadingBar(0.2f);
}

void UIManager::FindScreenBehaviours() {
    AddLoadingBar(0.1f);
    uiMenu.Reset(FindOn<UIMenu>(mainMenu, "MainMenu", "UIMenu"));
    uiGameplay.Reset(FindOn<UIGameplay>(gameplay, "Gameplay", "UIGameplay"));
    uiLeave.Reset(FindOn<UILeave>(leave, "Leave", "UILeave"));
    uiWin.Reset(FindOn<UIWin>(win, "Win", "UIWin"));
    uiLose.Reset(FindOn<UILose>(lose, "Lose", "UILose"));
    AddLoadingBar(0.1f);
    uiShop.Reset(FindOn<UIShop>(shop, "Shop", "UIShop"));
    uiSettings.Reset(FindOn<UISettings>(settings, "Settings", "UISettings"));
    uiTransition.Reset(FindOn<UITransition>(transition, "Transition", "UITransition"));
    // The pause dialog lives inside the in-battle display, hidden until a battle is paused.
    uiPause.Reset(gameplay ? gameplay->GetComponentInChildren<UIPause>(true) : nullptr);
    if (gameplay && !uiPause) DevLog::LogWarning("screen 'Gameplay' has no UIPause; the battle cannot be paused");
    AddLoadingBar(0.1f);
}

Routine UIManager::PreloadManagers() {
    if (AudioManager* audio = AudioManager::Instance()) co_await audio->Preload();
    if (GameManager* game = GameManager::Instance()) co_await game->Preload();
    if (uiSettings) uiSettings->Init();
    if (uiPause) uiPause->Init();
    if (uiShop) co_await uiShop->Init();
}

Routine UIManager::Preload() {
    co_await LoadAllScreens();
    FindScreenBehaviours();
    co_await engine::WaitFixedStep{};
    AddLoadingBar(0.3f);
    co_await engine::WaitFixedStep{};
    co_await PreloadManagers();
    AddLoadingBar(0.1f);
    co_await engine::WaitSeconds{SETTLE_SECONDS};
    if (uiLoading) uiLoading->FadeAnimation();
    UIState(UISTATE::MENU, MENU_DELAY);
    co_await engine::WaitSeconds{MENU_DELAY};
    ++startupsDone;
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

// One row per screen state: its entry step, whether the game clock returns to normal speed, the
// screens it shows and hides (in this order), and its closing step.
const std::vector<UIManager::StateRow>& UIManager::StateRows() {
    static const std::vector<StateRow> rows{
        {UISTATE::MENU,
         &UIManager::EnterMenu,
         false,
         {{&UIManager::loadingScreen, false},
          {&UIManager::leave, false},
          {&UIManager::mainMenu, true},
          {&UIManager::gameplay, false},
          {&UIManager::shop, false},
          {&UIManager::settings, false},
          {&UIManager::win, false},
          {&UIManager::lose, false}},
         &UIManager::ClosePause},
        {UISTATE::LEAVE, nullptr, false, {{&UIManager::leave, true}}, nullptr},
        {UISTATE::INGAME,
         &UIManager::EnterBattle,
         true,
         {{&UIManager::win, false},
          {&UIManager::lose, false},
          {&UIManager::mainMenu, false},
          {&UIManager::shop, false}},
         &UIManager::ShowBattleDisplay},
        {UISTATE::SETTINGS, nullptr, false, {{&UIManager::settings, true}}, nullptr},
        {UISTATE::WIN,
         &UIManager::EnterWin,
         true,
         {{&UIManager::gameplay, false}, {&UIManager::win, true}, {&UIManager::lose, false}},
         nullptr},
        {UISTATE::LOSE,
         &UIManager::EnterLose,
         true,
         {{&UIManager::lose, true}, {&UIManager::gameplay, false}, {&UIManager::win, false}},
         nullptr},
        {UISTATE::SHOP, &UIManager::EnterShop, false, {{&UIManager::shop, true}}, nullptr},
    };
    return rows;
}

void UIManager::SwitchTo(UISTATE state) {
    const std::string* name =
        SalvoEnumNames(static_cast<const UISTATE*>(nullptr)).NameOf(static_cast<long long>(state));
    const std::string shown = name ? *name : std::to_string(static_cast<int>(state));
    const std::vector<StateRow>& rows = StateRows();
    const auto row = std::find_if(rows.begin(), rows.end(), [state](const StateRow& r) { return r.state == state; });
    if (row == rows.end()) {
        DevLog::LogWarning("screen state " + shown + " has no row in the screen table; the screens stay as they are");
    } else {
        if (row->enter) (this->*row->enter)();
        if (row->resumeTime) engine::Time::SetTimeScale(1.0f);
        for (const ScreenShown& screen : row->screens) Show(this->*screen.screen, screen.on);
        if (row->close) (this->*row->close)();
    }
    currState = state;
    Show(raycast, false);
    DevLog::Log("screen state " + shown);
}

void UIManager::EnterMenu() {
    OnFirstMenu();
    if (uiMenu) uiMenu->EnableUI();
}

// A battle left from the pause dialog must not find it open when the next one starts.
void UIManager::ClosePause() {
    if (uiPause) uiPause->GetObject().SetActive(false);
}

void UIManager::EnterBattle() {
    if (uiGameplay) uiGameplay->EnableUI();
}

void UIManager::ShowBattleDisplay() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->disableUIGameplay) Show(gameplay, true);
}

void UIManager::EnterWin() {
    if (uiWin) uiWin->EnableUI();
}

void UIManager::EnterLose() {
    if (uiLose) uiLose->EnableUI();
}

void UIManager::EnterShop() {
    if (uiShop) uiShop->EnableUI();
}

// The sea's music starts with the first menu, not under the loading screen; and how long the
// start-up took, for timing runs of the game.
void UIManager::OnFirstMenu() {
    if (firstMenuShown) return;
    firstMenuShown = true;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBGM(BGM{0});
    DevLog::Log("main menu first shown at " + std::to_string(engine::Time::RealTime()) + " s of real time, frame " +
                std::to_string(engine::Time::FrameCount()));
}

void UIManager::StartTransition(float delay, bool loadStage) {
    if (!uiTransition) {
        DevLog::LogWarning("no transition overlay; the stage is not reloaded");
        return;
    }
    Show(transition, true);
    uiTransition->StartTransition(loadStage, delay);
}

void UIManager::StartTransitionPlay() {
    if (!uiTransition) {
        DevLog::LogWarning("no transition overlay; the battle does not start");
        return;
    }
    Show(transition, true);
    uiTransition->StartTransitionPlay();
}

void UIManager::SetActiveTutorial(bool act) {
    if (act) Show(tutorial, true);
}

void UIManager::RaycastTarget(bool act) { Show(raycast, act); }

bool UIManager::IsChangePending() const { return raycast && raycast->ActiveSelf(); }

void UIManager::Update() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) return;
    const engine::Input& input = engine->GetInput();
    if (!input.BackPressed() && !input.ConfirmPressed() && !input.PausePressed()) return;
    // Before start-up has made the blocker, and while a change is pending, the keys do nothing.
    if (!raycast || raycast->ActiveInHierarchy()) return;
    if (input.BackPressed()) OnBack();
    if (input.ConfirmPressed()) ScreenKeys::Press(engine->GetScene(), ScreenKeys::Key::MAIN);
    if (input.PausePressed()) ScreenKeys::Press(engine->GetScene(), ScreenKeys::Key::PAUSE);
}

void UIManager::OnBack() {
    switch (currState) {
        case UISTATE::MENU:
            Haptics::Vibrate(BACK_VIBRATE_MS);
            UIState(UISTATE::LEAVE, 0.0f);
            break;
        case UISTATE::LEAVE:
            if (uiLeave) uiLeave->Cancel();
            break;
        case UISTATE::SETTINGS:
            if (uiSettings) uiSettings->Accept();
            break;
        case UISTATE::INGAME:
            if (uiGameplay) uiGameplay->Back();
            break;
        default:
            break;
    }
}

}  // namespace game
