#pragma once
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnums.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {

// A value between minValue and maxValue; values beyond are held at the ends. Its fill rectangle
// stretches from the start of its parent to the value (its anchors follow), and its handle sits on
// the value. Pressing and dragging moves the value to the pointer, measured across the handle's
// parent (or the fill's parent, or the slider itself). Change listeners run only on a real change.
class Slider : public Selectable {
    SALVO_COMPONENT(Slider)
public:
    Slider() = default;

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LEFT_TO_RIGHT;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    SALVO_DERIVED_FIELDS(Slider, Selectable, SALVO_FIELD(minValue), SALVO_FIELD(maxValue), SALVO_FIELD(value),
                         SALVO_FIELD(wholeNumbers), SALVO_FIELD(direction), SALVO_FIELD(fillRect),
                         SALVO_FIELD(handleRect))

    float Value() const { return value; }
    void SetValue(float newValue) { Set(newValue, true); }
    void SetValueWithoutNotify(float newValue) { Set(newValue, false); }
    // 0 at minValue, 1 at maxValue (0 when they are equal).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(const UiPointerEvent& event) override;
    void OnDrag(const UiPointerEvent& event) override;
    void OnEnable() override;

private:
    void Set(float newValue, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void MoveToPointer(const UiPointerEvent& event);
    bool Horizontal() const;
    bool Reversed() const;
};

}  // namespace engine
