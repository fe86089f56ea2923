#pragma once
#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

// How a widget's rectangle hangs off its parent's. Anchors are fractions of the parent (0,0 its
// bottom-left, 1,1 its top-right): equal anchors pin a point, different ones stretch with the parent.
// The pivot is the fraction of the widget's own rect that sits at the anchored position (measured from
// the point between the anchors that the pivot picks); sizeDelta is the size beyond the anchors' span
// (the plain size when the anchors meet). Units are those of the parent: canvas units under a canvas.
struct RectSpec {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
};

class RectLayout {
public:
    // The widget's rect in its parent's space. A negative size (sizeDelta shrinking stretched anchors
    // past zero) is kept as is: it draws nothing and contains no point.
    static UiRect Resolve(const RectSpec& layout, const UiRect& parent);
    // Where the pivot lands: the point rotation and scale turn about.
    static glm::vec2 PivotPoint(const RectSpec& layout, const UiRect& resolved);
    // The anchored position that puts the pivot at `point` (a screen position turned into a widget
    // position, e.g. a label over a ship).
    static glm::vec2 AnchoredPositionFor(const RectSpec& layout, const UiRect& parent, glm::vec2 point);

    static bool Contains(const UiRect& rect, glm::vec2 point) { return rect.Contains(point); }
    // Hit test of a rect drawn scaled and then rotated (degrees, counter-clockwise) about pivotPoint.
    // A zero scale on either axis hides the widget from the pointer.
    static bool Contains(const UiRect& rect, glm::vec2 pivotPoint, float rotationDegrees, glm::vec2 scale,
                         glm::vec2 point);
};

}  // namespace engine
