#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Aabb.h"

namespace engine {

// A sphere in world space.
struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;

    Aabb Bounds() const { return {center - glm::vec3(radius), center + glm::vec3(radius)}; }
};

}  // namespace engine
