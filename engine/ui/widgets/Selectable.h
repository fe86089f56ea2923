#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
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
class Selectable : public Behaviour {
public:
    std::uint32_t Kinds() const override { return Behaviour::Kinds() | KIND_SELECTABLE; }
    static constexpr const char* TYPE_NAME = "Selectable";

    bool interactable = true;
    Ref<UiGraphic> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;

    SALVO_FIELDS(Selectable, SALVO_FIELD(interactable), SALVO_FIELD(targetGraphic), SALVO_FIELD_COLOR(normalColor),
                 SALVO_FIELD_COLOR(pressedColor), SALVO_FIELD_COLOR(disabledColor), SALVO_FIELD(pressedScale))

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    // Its own flag, active and enabled, and no non-interactable UI group above it.
    bool IsInteractable() const;
    // Held by the pointer (also while the pointer has slid off it).
    bool IsPressed() const { return state->pressed; }
    bool IsPointerOver() const { return state->over; }
    // What the canvas draws it at on top of its own scale.
    float FeedbackScale() const;

    // Called by the event system, only while the selectable is active, enabled and interactable
    // (OnPointerUp also when it is no longer, so a press always ends).
    virtual void OnPointerDown(const UiPointerEvent& event);
    virtual void OnPointerUp(const UiPointerEvent& event);
    virtual void OnPointerClick(const UiPointerEvent& /*event*/) {}
    virtual void OnDrag(const UiPointerEvent& /*event*/) {}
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
    };
    UiTransient<PressState> state;
};

}  // namespace engine
