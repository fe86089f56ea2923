/*
 * Converts points between the canvas and a widget's layout space, skipping the matrix when the
 * widget is not transformed, and hit-tests in layout space.
 */
#include "engine/ui/UiElementState.h"

#include <cmath>

#include <glm/matrix.hpp>

namespace engine {

bool UiElementState::ToLayout(glm::vec2 canvasPoint, glm::vec2& layoutPoint) const {
    if (!transformed) {
        layoutPoint = canvasPoint;
        return true;
    }
    const float det = glm::determinant(toCanvas);
    // Written negated so that a NaN determinant is refused too; layoutPoint is then left
    // unwritten.
    if (!(std::abs(det) > 1e-12f)) return false;
    const glm::vec3 p = glm::inverse(toCanvas) * glm::vec3(canvasPoint, 1.0f);
    layoutPoint = {p.x, p.y};
    return true;
}

glm::vec2 UiElementState::ToCanvas(glm::vec2 layoutPoint) const {
    if (!transformed) return layoutPoint;
    const glm::vec3 p = toCanvas * glm::vec3(layoutPoint, 1.0f);
    return {p.x, p.y};
}

bool UiElementState::Contains(glm::vec2 canvasPoint) const {
    glm::vec2 local;
    // The && keeps local from being read when ToLayout fails.
    return ToLayout(canvasPoint, local) && rect.Contains(local);
}

}  // namespace engine
