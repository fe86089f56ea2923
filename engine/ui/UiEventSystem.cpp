#include "engine/ui/UiEventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void UiEventSystem::Process(UiSystem& system, const Input& input) {
    const glm::vec2 position = input.PointerPosition();
    if (pressed && !pressed->IsActiveAndEnabled()) Cancel();
    pressOverUi = false;
    if (input.PointerPressed()) Press(system, position);
    if (pressed && input.PointerHeld()) Hold(system, position);
    if (pressed && input.PointerReleased()) Release(system, position);
}

void UiEventSystem::Cancel() {
    Selectable* held = pressed.Get();
    pressed.Reset();
    if (held && held->IsActiveAndEnabled()) held->OnPointerUp({});
}

void UiEventSystem::Press(UiSystem& system, glm::vec2 position) {
    Cancel();
    const UiHit hit = system.Raycast(position);
    pressOverUi = hit.graphic != nullptr;
    if (!hit.handler || !hit.handler->IsInteractable()) return;
    pressed.Reset(hit.handler);
    hit.handler->OnPointerDown({position});
}

void UiEventSystem::Hold(UiSystem& system, glm::vec2 position) {
    Selectable* held = pressed.Get();
    held->SetPointerOver(system.Raycast(position).handler == held);
    held->OnDrag({position});
}

void UiEventSystem::Release(UiSystem& system, glm::vec2 position) {
    Selectable* held = pressed.Get();
    pressed.Reset();
    const UiHit hit = system.Raycast(position);
    held->OnPointerUp({position});
    if (hit.handler == held && held->IsInteractable()) held->OnPointerClick({position});
}

}  // namespace engine
