/*
 * Builds the world-space box of a trigger volume from its local centre and size and its object's
 * transform.
 */
#include "engine/physics/BoxVolume.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Object.h"

namespace engine {

OrientedBox BoxVolume::WorldBox() const {
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) WarnOnce("negative size, using its magnitude");
    const Object& object = GetObject();
    OrientedBox box;
    box.center = object.TransformPoint(center);
    box.axes = glm::mat3_cast(object.Rotation());
    // Half extents must not be negative: size -2 with scale 3 gives 3.
    box.halfExtents = 0.5f * glm::abs(size) * glm::abs(object.LossyScale());
    return box;
}

}  // namespace engine
