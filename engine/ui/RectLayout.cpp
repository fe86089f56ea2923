/*
 * Turns anchors, pivot, offset and size into a rectangle, goes back from a wanted pivot point to
 * the offset, and hit-tests rotated and scaled rectangles. Placing and its inverse share one
 * anchor frame, so they agree on where offsets are measured from.
 */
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

AnchorFrame Frame(const RectSpec& layout, const UiRect& parent) {
    const glm::vec2 min = parent.Min() + parent.Size() * layout.anchorMin;
    const glm::vec2 span = parent.Size() * (layout.anchorMax - layout.anchorMin);
    return {min, span, min + span * layout.pivot};
}

}  // namespace

UiRect RectLayout::Resolve(const RectSpec& layout, const UiRect& parent) {
    const AnchorFrame frame = Frame(layout, parent);
    const glm::vec2 size = frame.span + layout.sizeDelta;
    const glm::vec2 pivot = frame.reference + layout.anchoredPosition;
    // With that frame, sizeDelta 20 and offset 10 give size 120, pivot 110 and min 50.
    const glm::vec2 min = pivot - size * layout.pivot;
    return {min.x, min.y, size.x, size.y};
}

glm::vec2 RectLayout::PivotPoint(const RectSpec& layout, const UiRect& resolved) {
    return resolved.Min() + resolved.Size() * layout.pivot;
}

glm::vec2 RectLayout::AnchoredPositionFor(const RectSpec& layout, const UiRect& parent, glm::vec2 point) {
    return point - Frame(layout, parent).reference;
}

bool RectLayout::Contains(const UiRect& rect, glm::vec2 pivotPoint, float rotationDegrees, glm::vec2 scale,
                          glm::vec2 point) {
    // Also guards the division by scale below.
    if (scale.x == 0.0f || scale.y == 0.0f) return false;
    const float radians = -rotationDegrees * 3.14159265358979f / 180.0f;
    const glm::vec2 d = point - pivotPoint;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // Undoes the drawing steps in reverse, rotation first and then scale, so the point can be
    // tested against the plain rect.
    const glm::vec2 unrotated{d.x * c - d.y * s, d.x * s + d.y * c};
    return rect.Contains(pivotPoint + unrotated / scale);
}

}  // namespace engine
