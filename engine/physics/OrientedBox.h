#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Aabb.h"

namespace engine {

// A box in world space: a centre, three orthonormal axes (the columns of `axes`) and the half
// size along each of them.
struct OrientedBox {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.5f};

    Aabb Bounds() const;
    // The point's coordinates along the box's axes, measured from its centre.
    glm::vec3 ToLocal(const glm::vec3& world) const;
    glm::vec3 ToWorld(const glm::vec3& local) const { return center + axes * local; }
    // The point of the box (surface or inside) nearest to `world`.
    glm::vec3 ClosestPoint(const glm::vec3& world) const;
};

}  // namespace engine
