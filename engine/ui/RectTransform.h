#pragma once
#include <glm/vec2.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Component.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiElementState.h"

namespace engine {

// A widget's rectangle, hung off its parent's rectangle (or the canvas) by anchors, pivot, anchored
// position and size (see RectSpec for the rules). Units are canvas units of the 1080 x 1920
// reference.
//
// The object's own transform still counts, on top of the layout: its local position (x, y) moves the
// rectangle by that many canvas units, and its local rotation and scale turn and scale it about its
// pivot (children too). So game code slides a switch handle with an ordinary local move tween and
// swings a knob with a local rotation, while templates place widgets with anchors.
// An object under a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
    SALVO_COMPONENT(RectTransform)
public:
    std::uint32_t Kinds() const override { return Component::Kinds() | KIND_RECT_TRANSFORM; }
    RectTransform() = default;

    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    SALVO_FIELDS(RectTransform, SALVO_FIELD(anchorMin), SALVO_FIELD(anchorMax), SALVO_FIELD(pivot),
                 SALVO_FIELD(anchoredPosition), SALVO_FIELD(sizeDelta))

    RectSpec Layout() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }
    void SetSpec(const RectSpec& layout);
    void SetAnchoredPosition(glm::vec2 position) { anchoredPosition = position; }
    void SetSizeDelta(glm::vec2 size) { sizeDelta = size; }
    void SetAnchors(glm::vec2 min, glm::vec2 max);

    // Resolved now, through every ancestor up to the canvas.
    UiElementState State() const;
    // The rectangle in the widget's own layout space (canvas units).
    UiRect Rect() const { return State().rect; }
    // The pivot in screen pixels (origin bottom-left), after every rotation and scale.
    glm::vec2 ScreenPosition() const;
    // Moves the widget so its pivot lands on a screen point (e.g. the projection of a world point):
    // sets anchoredPosition, so the local position offset and the anchors stay as they are.
    void SetScreenPosition(glm::vec2 screenPixels);
};

}  // namespace engine
