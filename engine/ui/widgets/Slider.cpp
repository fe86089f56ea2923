/*
 * Maps a value to anchors on the fill and handle, and a pointer position back to a value. Setters
 * and pointer input all end in Set, which clamps, stores, moves the visuals and only then
 * notifies. Direction is reduced to an axis and a reversed flag that both mappings share.
 */
#include "engine/ui/widgets/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The range may be given backwards, but std::clamp needs its low bound first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp, so it becomes the low end.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A backwards range works too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::Set(float newValue, bool notify) {
    const float clamped = Clamp(newValue);
    const bool changed = clamped != value;
    value = clamped;
    // Runs even when the value is unchanged, since the range or direction may have been edited.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

bool Slider::Horizontal() const {
    return direction == SliderDirection::LEFT_TO_RIGHT || direction == SliderDirection::RIGHT_TO_LEFT;
}

bool Slider::Reversed() const {
    return direction == SliderDirection::RIGHT_TO_LEFT || direction == SliderDirection::TOP_TO_BOTTOM;
}

void Slider::UpdateVisuals() {
    const int axis = Horizontal() ? 0 : 1;
    const float t = NormalizedValue();
    if (fillRect) {
        // Reversed at t = 0.25, the fill spans 0.75 to 1 and the handle sits at 0.75.
        fillRect->anchorMin[axis] = Reversed() ? 1.0f - t : 0.0f;
        fillRect->anchorMax[axis] = Reversed() ? 1.0f : t;
    }
    if (handleRect) {
        const float at = Reversed() ? 1.0f - t : t;
        handleRect->anchorMin[axis] = at;
        handleRect->anchorMax[axis] = at;
    }
}

void Slider::OnEnable() {
    // A template may give a value outside the range: held at the ends from the start.
    Set(value, false);
}

void Slider::OnPointerDown(const UiPointerEvent& event) {
    Selectable::OnPointerDown(event);
    MoveToPointer(event);
}

void Slider::OnDrag(const UiPointerEvent& event) { MoveToPointer(event); }

void Slider::MoveToPointer(const UiPointerEvent& event) {
    // Anchors are fractions of the parent, so the pointer is measured across that same parent.
    const Object* area = ObjectPtr();
    if (handleRect && handleRect->GetObject().Parent())
        area = handleRect->GetObject().Parent();
    else if (fillRect && fillRect->GetObject().Parent())
        area = fillRect->GetObject().Parent();
    UiResolved resolved;
    if (!area || !UiLayout::Resolve(*area, resolved)) return;
    glm::vec2 local;
    if (!resolved.state.ToLayout(resolved.ScreenToCanvas(event.screenPosition), local)) return;
    const int axis = Horizontal() ? 0 : 1;
    const UiRect& rect = resolved.state.rect;
    const float start = axis == 0 ? rect.x : rect.y;
    const float length = axis == 0 ? rect.width : rect.height;
    if (!(std::abs(length) > 0.0f)) return;
    // On a track starting at 100 and 200 long, 150 gives 0.25, or 0.75 when reversed.
    float t = std::clamp((local[axis] - start) / length, 0.0f, 1.0f);
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

}  // namespace engine
