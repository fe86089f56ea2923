#include "engine/ui/UiEventSystem.h"

#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// Every down and up of the frame in the order it came, so a release, a press and a release within
// one frame are a click and a new press that is then clicked too; drags are followed once a frame.
void UiEventSystem::Process(UiSystem& system, const Input& input) {
    if (pressed && !pressed->IsActiveAndEnabled()) Cancel();
    pressOverUi = false;
    for (const InputEvent& event : input.PointerEvents()) {
        if (event.kind == InputEventKind::DOWN) Press(system, event.position);
        if (event.kind == InputEventKind::UP && pressed) Release(system, event.position);
    }
    if (pressed && input.PointerHeld()) Hold(system, input.PointerPosition());
}

void UiEventSystem::Cancel() {
    Selectable* held = pressed.Get();
    pressed.Reset();
    if (held && held->IsActiveAndEnabled()) held->OnPointerUp({});
}

void UiEventSystem::Press(UiSystem& system, glm::vec2 position) {
    Cancel();
    const UiHit hit = system.Raycast(position);
    pressOverUi = pressOverUi || hit.graphic != nullptr;
    pointerOnUi = hit.graphic != nullptr;
    if (hit.handler && hit.handler->RefusesPresses()) hit.handler->OnRefusedPress();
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
