/*
 * Builds tweens for UI widgets by pairing a getter and a setter that work on an untyped pointer. A
 * factory call first turns a null widget away through Present. It then gives the tween facility
 * the widget, the accessor pair for the property, the widget again, the target value or offset and
 * the duration. The accessor pairs are shared constants with no state, so the pointer passed to
 * them is all that tells them which widget to read or write.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Slider.h"

namespace engine {
namespace {

// The cast back from void* is valid only if the pointer was a T* when it lost its type. The
// factories' parameter types ensure this: an image passed to Alpha is converted to UiGraphic* at
// the call, before it becomes void*, and GRAPHIC_ALPHA casts back to UiGraphic.
template <class T>
T& As(void* context) {
    return *static_cast<T*>(context);
}
template <class T>
const T& As(const void* context) {
    return *static_cast<const T*>(context);
}

// Callers return an empty Tween when this is false, so the accessors below can dereference their
// pointer without a check.
bool Present(const void* widget, const char* kind) {
    if (widget) return true;
    Log::Warning(std::string("UI tween of ") + kind + " asked for no widget; nothing moves");
    return false;
}

constexpr FloatAccess FILL{[](const void* c) { return As<UiImage>(c).FillAmount(); },
                           [](void* c, float v) { As<UiImage>(c).SetFillAmount(v); }};
constexpr FloatAccess GRAPHIC_ALPHA{[](const void* c) { return As<UiGraphic>(c).Alpha(); },
                                    [](void* c, float v) { As<UiGraphic>(c).SetAlpha(v); }};
constexpr FloatAccess GROUP_ALPHA{[](const void* c) { return As<UiGroup>(c).Alpha(); },
                                  [](void* c, float v) { As<UiGroup>(c).SetAlpha(v); }};
constexpr FloatAccess SLIDER_VALUE{[](const void* c) { return As<Slider>(c).Value(); },
                                   [](void* c, float v) { As<Slider>(c).SetValue(v); }};
// Vector tweens carry three components, so the 2D position is read with z = 0 and z is dropped
// again on writing.
constexpr VectorAccess ANCHORED{[](const void* c) { return glm::vec3(As<RectTransform>(c).anchoredPosition, 0.0f); },
                                [](void* c, const glm::vec3& v) {
                                    As<RectTransform>(c).anchoredPosition = {v.x, v.y};
                                }};
// Writes x alone, so it can run beside an ANCHORED_Y tween on the same widget. ANCHORED writes
// both axes and would overwrite either one.
constexpr FloatAccess ANCHORED_X{[](const void* c) { return As<RectTransform>(c).anchoredPosition.x; },
                                 [](void* c, float v) { As<RectTransform>(c).anchoredPosition.x = v; }};
constexpr FloatAccess ANCHORED_Y{[](const void* c) { return As<RectTransform>(c).anchoredPosition.y; },
                                 [](void* c, float v) { As<RectTransform>(c).anchoredPosition.y = v; }};

// Goes through the screen position methods, not the anchoredPosition field, so both reading and
// writing are in screen coordinates.
constexpr VectorAccess SCREEN{[](const void* c) { return glm::vec3(As<RectTransform>(c).ScreenPosition(), 0.0f); },
                              [](void* c, const glm::vec3& v) {
                                  As<RectTransform>(c).SetScreenPosition({v.x, v.y});
                              }};

}  // namespace

Tween UiTweens::Fill(UiImage* image, float to, float duration) {
    if (!Present(image, "fill")) return {};
    return Tween::Float(image, FILL, image, to, duration);
}

Tween UiTweens::Alpha(UiGraphic* graphic, float to, float duration) {
    if (!Present(graphic, "alpha")) return {};
    return Tween::Float(graphic, GRAPHIC_ALPHA, graphic, to, duration);
}

Tween UiTweens::Alpha(UiGroup* group, float to, float duration) {
    if (!Present(group, "group alpha")) return {};
    return Tween::Float(group, GROUP_ALPHA, group, to, duration);
}

Tween UiTweens::Value(Slider* slider, float to, float duration) {
    if (!Present(slider, "slider value")) return {};
    return Tween::Float(slider, SLIDER_VALUE, slider, to, duration);
}

Tween UiTweens::AnchorMove(RectTransform* rect, glm::vec2 to, float duration) {
    if (!Present(rect, "anchored position")) return {};
    return Tween::Vector(rect, ANCHORED, rect, glm::vec3(to, 0.0f), duration);
}

Tween UiTweens::AnchorMoveX(RectTransform* rect, float to, float duration) {
    if (!Present(rect, "anchored x")) return {};
    return Tween::Float(rect, ANCHORED_X, rect, to, duration);
}

Tween UiTweens::AnchorMoveY(RectTransform* rect, float to, float duration) {
    if (!Present(rect, "anchored y")) return {};
    return Tween::Float(rect, ANCHORED_Y, rect, to, duration);
}

// VectorBy takes a distance, not an end value: from (10, 20) an offset of (5, 0) ends at (15, 20)
// if nothing else moves the widget.
Tween UiTweens::AnchorMoveBy(RectTransform* rect, glm::vec2 offset, float duration) {
    if (!Present(rect, "anchored move by")) return {};
    return Tween::VectorBy(rect, ANCHORED, rect, glm::vec3(offset, 0.0f), duration);
}

Tween UiTweens::ScreenMove(RectTransform* rect, glm::vec2 screenTo, float duration) {
    if (!Present(rect, "screen position")) return {};
    return Tween::Vector(rect, SCREEN, rect, glm::vec3(screenTo, 0.0f), duration);
}

}  // namespace engine
