/*
 * Places the sphere in the world from its object's transform, using magnitudes so that mirrored
 * scales still give a non-negative radius.
 */
#include "engine/physics/SphereVolume.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"

namespace engine {

Sphere SphereVolume::WorldSphere() const {
    if (radius < 0.0f) WarnOnce("negative radius, using its magnitude");
    const Object& object = GetObject();
    glm::vec3 scale = glm::abs(object.LossyScale());
    // A radius of 0.5 under scale (1, -3, 2) becomes 1.5.
    return {object.TransformPoint(center), std::abs(radius) * std::max({scale.x, scale.y, scale.z})};
}

}  // namespace engine
