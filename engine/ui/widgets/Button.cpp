/*
 * Runs the click listeners, from pointer or code, while interactable.
 */
#include "engine/ui/widgets/Button.h"

namespace engine {

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const UiPointerEvent&) { Click(); }

}  // namespace engine
