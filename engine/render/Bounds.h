#pragma once
#include <glm/common.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace engine {

// Axis-aligned box; starts empty (min above max) so the first point defines it.
struct Bounds {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};

    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return IsEmpty() ? glm::vec3(0.0f) : max - min; }
    void Encapsulate(const glm::vec3& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace engine
