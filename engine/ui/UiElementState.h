#pragma once
#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/ui/UiRect.h"

namespace engine {

// Where a widget is this frame and what its ancestors pass down to it.
//
// `rect` is the widget's rectangle in its own layout space, in canvas units; `toCanvas` maps that
// space to the canvas (the rotations and scales of the widget and of its ancestors, each about its
// pivot). Children are resolved against `rect` in the same space, so a rotated panel turns its
// contents with it. Without any rotation or scale on the way, toCanvas is the identity and the rect
// is where the widget is drawn.
struct UiElementState {
    UiRect rect;
    glm::mat3 toCanvas{1.0f};
    bool transformed = false;
    // Products of the enabled UI groups above (and on) the widget.
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // A canvas point in the widget's layout space; false when the widget is scaled to nothing.
    bool ToLayout(glm::vec2 canvasPoint, glm::vec2& layoutPoint) const;
    glm::vec2 ToCanvas(glm::vec2 layoutPoint) const;
    bool Contains(glm::vec2 canvasPoint) const;
};

}  // namespace engine
