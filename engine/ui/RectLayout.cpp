#include "engine/ui/RectLayout.h"

#include <cmath>

namespace engine {
namespace {

// The anchors' span inside the parent, and the point on it that the pivot picks.
struct AnchorFrame {
    glm::vec2 min;
    glm::vec2 span;
    glm::vec2 reference;
};

AnchorFrame Frame(const RectSpec& spec, const UiRect& parent) {
    const glm::vec2 min = parent.Min() + parent.Size() * spec.anchorMin;
    const glm::vec2 span = parent.Size() * (spec.anchorMax - spec.anchorMin);
    return {min, span, min + span * spec.pivot};
}

}  // namespace

UiRect RectLayout::Resolve(const RectSpec& spec, const UiRect& parent) {
    const AnchorFrame frame = Frame(spec, parent);
    const glm::vec2 size = frame.span + spec.sizeDelta;
    const glm::vec2 pivot = frame.reference + spec.anchoredPosition;
    const glm::vec2 min = pivot - size * spec.pivot;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectLayout::PivotPoint(const RectSpec& spec, const UiRect& resolved) {
    return resolved.Min() + resolved.Size() * spec.pivot;
}

glm::vec2 RectLayout::AnchoredPositionFor(const RectSpec& spec, const UiRect& parent, glm::vec2 point) {
    return point - Frame(spec, parent).reference;
}

bool RectLayout::Contains(const UiRect& rect, glm::vec2 pivotPoint, float rotationDegrees, glm::vec2 scale,
                          glm::vec2 point) {
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    const float radians = -rotationDegrees * 3.14159265358979f / 180.0f;
    const glm::vec2 d = point - pivotPoint;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const glm::vec2 unrotated{d.x * c - d.y * s, d.x * s + d.y * c};
    return rect.Contains(pivotPoint + unrotated / scale);
}

}  // namespace engine
