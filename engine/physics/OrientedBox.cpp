/*
 * Moves points between world space and a box's own frame, where extents and nearest points reduce
 * to work on each axis.
 */
#include "engine/physics/OrientedBox.h"

namespace engine {

Aabb OrientedBox::Bounds() const {
    glm::vec3 reach(0.0f);
    // Absolute values stop opposing axis components cancelling: half extents of 1 and 1 turned 45
    // degrees reach about 1.41.
    for (int axis = 0; axis < 3; ++axis) reach += glm::abs(axes[axis]) * halfExtents[axis];
    return {center - reach, center + reach};
}

glm::vec3 OrientedBox::ToLocal(const glm::vec3& world) const { return glm::transpose(axes) * (world - center); }

glm::vec3 OrientedBox::ClosestPoint(const glm::vec3& world) const {
    return ToWorld(glm::clamp(ToLocal(world), -halfExtents, halfExtents));
}

}  // namespace engine
