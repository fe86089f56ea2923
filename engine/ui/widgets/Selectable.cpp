/*
 * Turns pointer events into the look of a widget. The handlers write a small press state, from
 * which the scale and the sideways shift are worked out when asked for, while the tint is pushed
 * to the graphic. LateUpdate pushes it again each frame, which picks up changes that send no
 * event, such as a group above being switched off.
 */
#include "engine/ui/widgets/Selectable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/device/Device.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "engine/ui/UiGroup.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    interactable = value;
    RefreshTint();
}

bool Selectable::IsInteractable() const { return interactable && IsActiveAndEnabled() && GroupsAllow(); }

bool Selectable::RefusesPresses() const { return !interactable && IsActiveAndEnabled() && GroupsAllow(); }

// Starts at the widget's own object, so a group there counts too. Disabled groups are passed over.
bool Selectable::GroupsAllow() const {
    for (const Object* o = ObjectPtr(); o; o = o->Parent())
        for (const auto& component : o->Components()) {
            const auto* group = KindCast<const UiGroup>(component.get(), Component::KIND_UI_GROUP);
            if (group && group->IsActiveAndEnabled() && !group->interactable) return false;
        }
    return true;
}

float Selectable::FeedbackScale() const { return state->pressed && state->over ? pressedScale : 1.0f; }

// Three swings out and back, each smaller than the last.
float Selectable::FeedbackShift() const {
    // The second test also guards the division below.
    if (!IsRefusing() || refusedTime <= 0.0f) return 0.0f;
    const float t = std::min(state->refusedFor / refusedTime, 1.0f);
    // With a shake of 14 over 0.3 s, the first peak comes at 0.025 s: t is 1/12, the sine 1 and
    // the shift about 12.8.
    return refusedShake * (1.0f - t) * std::sin(t * 3.0f * 2.0f * std::numbers::pi_v<float>);
}

// Restarts a shake already running. Listeners run even when nothing moves.
void Selectable::OnRefusedPress() {
    const bool still = GetDevice().application.ReducedMotion() || refusedShake == 0.0f;
    state->refusedFor = still ? -1.0f : 0.0f;
    onRefused.Invoke();
}

void Selectable::OnPointerDown(const UiPointerEvent&) {
    state->pressed = true;
    state->over = true;
    RefreshTint();
}

void Selectable::OnPointerUp(const UiPointerEvent&) {
    state->pressed = false;
    state->over = false;
    RefreshTint();
}

void Selectable::SetPointerOver(bool over) {
    if (state->over == over) return;
    state->over = over;
    RefreshTint();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic.Reset(GetComponent<UiGraphic>());
}

void Selectable::OnDisable() {
    *state = PressState{};
    // A disabled widget shows its plain look, as it no longer updates its tint.
    if (targetGraphic) targetGraphic->SetTint(glm::vec4(1.0f));
}

void Selectable::LateUpdate() {
    if (IsRefusing()) {
        // Unscaled time, so the shake also ends while the game is paused.
        state->refusedFor += Time::UnscaledDeltaTime();
        if (state->refusedFor >= refusedTime) state->refusedFor = -1.0f;
    }
    RefreshTint();
}

// Being disabled wins over being pressed.
void Selectable::RefreshTint() {
    if (!targetGraphic || !IsActiveAndEnabled()) return;
    if (!IsInteractable())
        targetGraphic->SetTint(disabledColor);
    else if (state->pressed && state->over)
        targetGraphic->SetTint(pressedColor);
    else
        targetGraphic->SetTint(normalColor);
}

}  // namespace engine
