#include "game/screens/ScreenKeys.h"

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/widgets/Button.h"

namespace game {

namespace {

// The middle of the button's rectangle in screen pixels: where a tap on it would land.
glm::vec2 Middle(const engine::Button& button) {
    engine::UiResolved resolved;
    engine::UiLayout::Resolve(button.GetObject(), resolved);
    return resolved.CanvasToScreen(resolved.state.ToCanvas(resolved.state.rect.Center()));
}

// Whether a tap in the button's middle would reach it: nothing drawn over it takes the tap.
bool TapReaches(engine::Button& button) {
    if (!button.GetObject().ActiveInHierarchy() || !button.IsInteractable()) return false;
    engine::Engine* engine = engine::Engine::Current();
    engine::UiSystem* ui = engine ? engine::UiSystem::Find(*engine) : nullptr;
    return ui && ui->Raycast(Middle(button)).handler == &button;
}

}  // namespace

engine::Button* ScreenKeys::Reachable(Key key) const {
    for (const engine::Ref<engine::Button>& button : key == Key::MAIN ? mainButton : pauseButton)
        if (button && TapReaches(*button)) return button.Get();
    return nullptr;
}

engine::Button* ScreenKeys::Press(engine::Scene& scene, Key key) {
    // In hierarchy order the last screen is the one drawn on top (a dialog comes after its screen).
    const std::vector<ScreenKeys*> shown = scene.FindObjectsOfType<ScreenKeys>();
    if (shown.empty()) return nullptr;
    engine::Button* button = shown.back()->Reachable(key);
    if (button) button->Click();
    return button;
}

}  // namespace game
