#include "engine/render/ViewCulling.h"

#include <cmath>
#include <glm/vec4.hpp>
#include <initializer_list>

namespace engine {

bool ViewCulling::MayShow(const glm::mat4& viewProjection, const glm::mat4& model, const Bounds& local, float raise) {
    if (local.IsEmpty()) return true;  // nothing known about it: drawn as before
    const glm::mat4 toClip = viewProjection * model;
    // Waves move vertices up to `raise` along world y: every corner is tested raised and lowered.
    const glm::vec4 lift = viewProjection * glm::vec4(0.0f, std::abs(raise), 0.0f, 0.0f);
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 p((corner & 1) ? local.max.x : local.min.x, (corner & 2) ? local.max.y : local.min.y,
                          (corner & 4) ? local.max.z : local.min.z);
        const glm::vec4 base = toClip * glm::vec4(p, 1.0f);
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec4 c = base + lift * side;
            for (int axis = 0; axis < 3; ++axis) {
                outside[axis * 2] += c[axis] < -c.w;
                outside[axis * 2 + 1] += c[axis] > c.w;
            }
        }
        // A NaN anywhere leaves the mesh drawn, as before culling.
        if (!std::isfinite(base.x + base.y + base.z + base.w)) return true;
    }
    for (int plane = 0; plane < 6; ++plane)
        if (outside[plane] == 16) return false;
    return true;
}

}  // namespace engine
