#pragma once
#include <cmath>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned world box: what the broad phase sorts and compares. Touching counts as overlap,
// so that it never rejects a pair the exact tests would accept.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Overlaps(const Aabb& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    // A volume on a NaN or infinite transform would break the sweep's ordering: such boxes are left out.
    bool IsFinite() const {
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(min[i]) || !std::isfinite(max[i])) return false;
        return true;
    }
};

}  // namespace engine
