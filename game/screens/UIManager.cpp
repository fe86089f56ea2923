#include "game/screens/UIManager.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/data/FieldApplyContext.h"
#include "engine/data/FieldJson.h"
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
#include "game/core/Tuning.h"
#include "game/screens/ScreenActions.h"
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

SALVO_FIELDS_DEFINE(UIManager, SALVO_FIELD(canvas), SALVO_FIELD(loadingScreen), SALVO_FIELD(mainMenu),
                    SALVO_FIELD(gameplay), SALVO_FIELD(leave), SALVO_FIELD(win), SALVO_FIELD(lose), SALVO_FIELD(shop),
                    SALVO_FIELD(settings), SALVO_FIELD(raycast), SALVO_FIELD(transition), SALVO_FIELD(tutorial),
                    SALVO_FIELD(preloadSprites), SALVO_FIELD(uiLoading), SALVO_FIELD(uiMenu), SALVO_FIELD(uiGameplay),
                    SALVO_FIELD(uiLeave), SALVO_FIELD(uiWin), SALVO_FIELD(uiLose), SALVO_FIELD(uiTransition),
                    SALVO_FIELD(uiSettings), SALVO_FIELD(uiShop), SALVO_FIELD(uiPause))

namespace {

// Hands one object and one component to a reference field as the whole "template" it links into.
class OneTarget final : public engine::FieldApplyContext {
public:
    OneTarget(engine::Object* object, engine::Component* component) : object(object), component(component) {}
    engine::Object* ObjectAt(int) const override { return object; }
    engine::Component* ComponentAt(int, int) const override { return component; }
    engine::ResourceStore* Store() const override { return nullptr; }

private:
    engine::Object* object;
    engine::Component* component;
};

// A single component reference (Ref<SomeBehaviour>): what a row's behaviours may name.
bool IsComponentReference(const engine::Field& field) {
    const std::string& type = field.TypeName();
    const std::string suffix = " reference";
    return type != "object reference" && type.rfind("list of", 0) != 0 && type.size() > suffix.size() &&
           type.compare(type.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Points `field` of `manager` at `component` (none: clears it); whether it now holds it (a component
// of another type is not taken).
bool PointAt(const engine::Field& field, UIManager& manager, engine::Component* component) {
    engine::FieldValueOf<engine::FieldLink> link;
    link.value.object = component ? 0 : -1;
    link.value.component = 0;
    field.Apply(manager, link, OneTarget(component ? &component->GetObject() : nullptr, component));
    engine::FieldJson::Value dumped;
    field.Dump(manager, dumped);
    return !engine::FieldJson::IsNull(dumped);
}

}  // namespace

// Not the clips yet: the audio manager may not be placed while the scene is still being made.
void UIManager::Awake() { PrefetchScreens(); }

void UIManager::Start() { StartRoutine(Preload()); }

void UIManager::Init() { StartRoutine(Preload()); }

const ScreenTable& UIManager::Table() {
    if (!ScreenTable::Read() && !tableLoadTried) {
        tableLoadTried = true;
        engine::Prefab::Instantiate(ScreenTable::PATH, &GetObject());
        if (!ScreenTable::Read())
            DevLog::LogWarning(std::string("no screen table could be read from ") + ScreenTable::PATH +
                               ": no screen is loaded or switched");
    }
    return ScreenTable::Current();
}

engine::Ref<engine::Object>* UIManager::Slot(const ScreenTemplate& row) {
    if (!row.field.empty()) {
        const engine::Field* field = Fields().Find(row.field);
        if (auto* slot = field ? field->MemberOf<engine::Ref<engine::Object>>(*this) : nullptr) return slot;
        DevLog::LogWarning("screen '" + row.name + "' names '" + row.field +
                           "', which is no screen field of UIManager; it is kept by name only");
    }
    return &byName[row.name];
}

engine::Object* UIManager::Screen(const std::string& name) {
    const ScreenTemplate* row = Table().FindScreen(name);
    if (!row) return nullptr;
    if (row->field.empty()) {
        const auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second.Get();
    }
    return Slot(*row)->Get();
}

void UIManager::KeepScreen(const std::string& name, engine::Object* screen) {
    const ScreenTemplate* row = Table().FindScreen(name);
    if (!row) {
        DevLog::LogWarning("screen '" + name + "' has no row in the screen table; it is not kept");
        return;
    }
    Slot(*row)->Reset(screen);
    FindScreenBehaviours(*row);
}

Routine UIManager::LoadScreen(const ScreenTemplate& row, bool active) {
    engine::Ref<engine::Object>* slot = Slot(row);
    const int framesLater = FramesLater(row);
    for (int frame = 0; frame < framesLater; ++frame) co_await engine::WaitFrame{};
    co_await PreLoader::Load(
        Const::UI_PATH + row.name, [slot](engine::Object* o) { slot->Reset(o); }, canvas.Get(), active);
}

int UIManager::FramesLater(const ScreenTemplate& row) {
    // A start-up held a whole second at 60 frames is a fault in the table, not a wish.
    constexpr int MOST_FRAMES_LATER = 60;
    if (row.framesLater >= 0 && row.framesLater <= MOST_FRAMES_LATER) return row.framesLater;
    DevLog::LogWarning("screen '" + row.name + "' asks to be made " + std::to_string(row.framesLater) +
                       " frames later; expected 0 to " + std::to_string(MOST_FRAMES_LATER) + ", it is made at once");
    return 0;
}

void UIManager::AddLoadingBar(float value) {
    if (uiLoading) uiLoading->AddLoadingBar(value);
}

void UIManager::PrefetchScreens() {
    engine::ResourceStore& store = engine::Services::Resources();
    // In the order they are needed: the loading screen's atlas and the loading screen first.
    for (const std::string& path : preloadSprites) store.LoadAsync<engine::SpriteAtlas>(path);
    const std::vector<ScreenTemplate>& screens = Table().screens;
    for (std::size_t i = 0; i < screens.size(); ++i)
        if (i > 0 || !*Slot(screens[i])) engine::Prefab::LoadAsync(store, Const::UI_PATH + screens[i].name);
}

Routine UIManager::LoadAllScreens() {
    // Everything the start-up loads is asked for before its first load (the screens in Awake, the
    // clips here): each load below then finds its asset read and waits only its own fixed step.
    if (AudioManager* audio = AudioManager::Instance()) audio->Prefetch();
    // A copy: the rows outlive any change of the running table while the loads wait.
    const std::vector<ScreenTemplate> screens = Table().screens;
    if (screens.empty()) co_return;
    // The first screen, the loading screen, alone and first (it may be placed on the scene already).
    const ScreenTemplate& first = screens.front();
    if (engine::Ref<engine::Object>* placed = Slot(first); *placed) {
        (*placed)->SetActive(true);
    } else {
        co_await LoadScreen(first, first.active);
    }
    FindScreenBehaviours(first);
    AddLoadingBar(0.1f);
    // The other screens load side by side (one after another each waited its own frames), then are
    // put in drawing order whichever arrived first.
    std::vector<engine::RoutineHandle> loads;
    for (std::size_t i = 1; i < screens.size(); ++i)
        loads.push_back(StartRoutine(LoadScreen(screens[i], screens[i].active)));
    for (const engine::RoutineHandle& load : loads) co_await engine::WaitRoutine{load};
    for (std::size_t i = 1; i < screens.size(); ++i) {
        if (engine::Object* screen = Slot(screens[i])->Get()) screen->SetAsLastSibling();
        // A screen drawn over this one follows it; later screens stay hidden while it shows.
        for (const ScreenTemplate& over : screens)
            if (over.drawnOver == screens[i].name)
                if (engine::Object* screen = Slot(over)->Get()) screen->SetAsLastSibling();
    }
    AddLoadingBar(0.2f);
}

void UIManager::FindScreenBehaviours(const ScreenTemplate& row) {
    engine::Object* screen = Slot(row)->Get();
    for (const std::string& name : row.behaviours) {
        const engine::Field* field = Fields().Find(name);
        if (!field || !IsComponentReference(*field)) {
            DevLog::LogWarning("screen '" + row.name + "' names '" + name +
                               "', which is no behaviour field of UIManager; it is left out");
            continue;
        }
        bool found = false;
        if (screen) {
            // The screen's own behaviours first, then those under it (the pause dialog in the display).
            std::vector<engine::Component*> candidates = screen->GetComponentsInChildren<engine::Component>(true);
            for (engine::Component* candidate : candidates)
                if ((found = PointAt(*field, *this, candidate))) break;
        }
        if (found) continue;
        PointAt(*field, *this, nullptr);
        if (screen)
            DevLog::LogWarning("screen '" + row.name + "' has no " +
                               field->TypeName().substr(0, field->TypeName().size() - 10) + " for " + name +
                               "; it is left out");
    }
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
    AddLoadingBar(0.1f);
    const std::vector<ScreenTemplate> screens = Table().screens;
    for (std::size_t i = 1; i < screens.size(); ++i) FindScreenBehaviours(screens[i]);
    AddLoadingBar(0.1f);
    AddLoadingBar(0.1f);
    co_await engine::WaitFixedStep{};
    AddLoadingBar(0.3f);
    co_await engine::WaitFixedStep{};
    co_await PreloadManagers();
    AddLoadingBar(0.1f);
    // The start-up waits are in game seconds (time runs at scale 1 during start-up).
    co_await engine::WaitSeconds{Tuning::Current().startSettleSeconds};
    if (uiLoading) uiLoading->FadeAnimation();
    UIState(UISTATE::MENU, Tuning::Current().menuDelay);
    co_await engine::WaitSeconds{Tuning::Current().menuDelay};
    ++startupsDone;
}

void UIManager::Show(engine::Object* screen, bool on) {
    if (screen) screen->SetActive(on);
}

void UIManager::UIState(UISTATE state, float duration) {
    Show(raycast.Get(), true);
    engine::Ref<UIManager> self(this);
    Chronos::WaitOnRealtimeSecond(
        [self, state] {
            if (self) self->SwitchTo(state);
        },
        duration);
}

// The manager's own steps a state's row may name.
const std::map<std::string, void (UIManager::*)()>& UIManager::Steps() {
    static const std::map<std::string, void (UIManager::*)()> steps{
        {"FirstMenu", &UIManager::OnFirstMenu},
        {"ClosePause", &UIManager::ClosePause},
        {"ShowBattleDisplay", &UIManager::ShowBattleDisplay},
        {"AskToLeave", &UIManager::AskToLeave}};
    return steps;
}

bool UIManager::RunStep(const std::string& step) {
    const auto found = Steps().find(step);
    if (found == Steps().end()) return false;
    (this->*found->second)();
    return true;
}

ScreenActions* UIManager::ActionsOf(const std::string& screen) {
    engine::Object* object = screen.empty() ? nullptr : Screen(screen);
    if (!object) return nullptr;
    for (const auto& component : object->Components())
        if (auto* actions = dynamic_cast<ScreenActions*>(component.get())) return actions;
    return nullptr;
}

void UIManager::SwitchTo(UISTATE state) {
    const std::string* name =
        SalvoEnumNames(static_cast<const UISTATE*>(nullptr)).NameOf(static_cast<long long>(state));
    const std::string shown = name ? *name : std::to_string(static_cast<int>(state));
    // A copy: a step may read the table anew.
    const StateRow* found = Table().FindState(state);
    if (!found) {
        DevLog::LogWarning("screen state " + shown + " has no row in the screen table; the screens stay as they are");
    } else {
        const StateRow row = *found;
        for (const std::string& step : row.enter)
            if (!RunStep(step)) DevLog::LogWarning("screen state " + shown + ": no step '" + step + "'");
        if (ScreenActions* actions = ActionsOf(row.enable)) actions->EnableUI();
        if (row.resumeTime) engine::Time::SetTimeScale(1.0f);
        for (const ScreenShown& screen : row.screens) Show(Screen(screen.screen), screen.on);
        for (const std::string& step : row.close)
            if (!RunStep(step)) DevLog::LogWarning("screen state " + shown + ": no step '" + step + "'");
    }
    currState = state;
    Show(raycast.Get(), false);
    DevLog::Log("screen state " + shown);
}

// A battle left from the pause dialog must not find it open when the next one starts.
void UIManager::ClosePause() {
    if (uiPause) uiPause->GetObject().SetActive(false);
}

void UIManager::ShowBattleDisplay() {
    GameManager* game = GameManager::Instance();
    if (!game || !game->disableUIGameplay) Show(gameplay.Get(), true);
}

void UIManager::AskToLeave() {
    Haptics::Vibrate(BACK_VIBRATE_MS);
    UIState(UISTATE::LEAVE, 0.0f);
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
    Show(transition.Get(), true);
    uiTransition->StartTransition(loadStage, delay);
}

void UIManager::StartTransitionPlay() {
    if (!uiTransition) {
        DevLog::LogWarning("no transition overlay; the battle does not start");
        return;
    }
    Show(transition.Get(), true);
    uiTransition->StartTransitionPlay();
}

void UIManager::SetActiveTutorial(bool act) {
    if (act) Show(tutorial.Get(), true);
}

void UIManager::RaycastTarget(bool act) { Show(raycast.Get(), act); }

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
    const StateRow* row = Table().FindState(currState);
    if (!row || row->back.empty() || RunStep(row->back)) return;
    if (ScreenActions* actions = ActionsOf(row->back)) actions->Back();
}

}  // namespace game
