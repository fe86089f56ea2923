#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiTransient.h"

namespace engine {

// The pointer as a widget sees it: where it is, in screen pixels (origin bottom-left).
struct UiPointerEvent {
    glm::vec2 screenPosition{0.0f};
};

// A widget the pointer acts on (buttons, toggles, sliders). The event system hands it the press of
// any raycast target on its object or below it, unless a nearer selectable takes it first.
//
// It shows its state on its target graphic (by default the graphic on its own object) as a colour
// tint: normalColor, pressedColor while held with the pointer over it, disabledColor while it is not
// interactable (its own flag, or a UI group above that is not). While pressed and over, it is also
// drawn (and hit) at pressedScale, without touching its object's transform: buttons shrink to 0.95,
// others keep 1 (a slider that shrank under the finger would move its own track).
//
// A press on it while its own flag says it is not interactable (a locked cell, a buy button without
// the money) is refused, and shows it was taken: it is drawn (and hit) shaken sideways by up to
// refusedShake canvas units over refusedTime seconds of real time, fading out (not with the
// application's reduced motion), and onRefused runs so the screen can answer it with a sound.
// Buttons and toggles shake by REFUSED_SHAKE; a selectable that a non-interactable UI group covers (a screen
// in a transition) refuses nothing.
class Selectable : public Behaviour {
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_SELECTABLE; }
    static constexpr const char* TYPE_NAME = "Selectable";
    // How far buttons and toggles shake at a refused press, canvas units.
    static constexpr float REFUSED_SHAKE = 14.0f;

    bool interactable = true;
    Ref<UiGraphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;
    float refusedShake = 0.0f;
    float refusedTime = 0.3f;
    UiEvent<> onRefused;

    SALVO_FIELDS(Selectable, SALVO_FIELD(interactable), SALVO_FIELD(targetGraphic), SALVO_FIELD_COLOR(normalColor),
                 SALVO_FIELD_COLOR(pressedColor), SALVO_FIELD_COLOR(disabledColor), SALVO_FIELD(pressedScale),
                 SALVO_FIELD(refusedShake), SALVO_FIELD(refusedTime))

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Its own flag, active and enabled, and no non-interactable UI group above it.
    bool IsInteractable() const;
    // Held by the pointer (also while the pointer has slid off it).
    bool IsPressed() const { return state->pressed; }
    bool IsPointerOver() const { return state->over; }
    // What the canvas draws it at on top of its own scale.
    float FeedbackScale() const;
    // How far sideways the canvas draws it from its place, canvas units: the shake of a refused press.
    float FeedbackShift() const;
    // Active and enabled, its own flag off and no UI group above it holding it off: a press on it is
    // refused rather than ignored.
    bool RefusesPresses() const;
    // Shaking from a refused press.
    bool IsRefusing() const { return state->refusedFor >= 0.0f; }

    // Called by the event system, only while the selectable is active, enabled and interactable
    // (OnPointerUp also when it is no longer, so a press always ends).
    virtual void OnPointerDown(const UiPointerEvent& event);
    virtual void OnPointerUp(const UiPointerEvent& event);
    virtual void OnPointerClick(const UiPointerEvent& /*event*/) {}
    virtual void OnDrag(const UiPointerEvent& /*event*/) {}
    // Called by the event system for a press on it while RefusesPresses.
    void OnRefusedPress();
    void SetPointerOver(bool over);

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    Selectable() = default;
    Selectable(const Selectable& other) = default;
    void RefreshTint();

private:
    struct PressState {
        bool pressed = false;
        bool over = false;
        float refusedFor = -1.0f;  // seconds since a refused press; below 0 while none shakes
    };
    bool GroupsAllow() const;
    UiTransient<PressState> state;
};

}  // namespace engine
