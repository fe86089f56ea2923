#pragma once
#include <glm/mat4x4.hpp>

#include "engine/render/Bounds.h"

namespace engine {

// Whether a mesh can show in a camera's view: its local bounds' corners are taken to clip space and
// the mesh is out only when all eight lie beyond one side of the view volume. The test works in
// homogeneous coordinates, so corners behind the camera need no special case; it never rejects a
// mesh that shows (it may keep one that does not, near the volume's edges).
class ViewCulling {
public:
    // `raise`: how far the vertex shader may lift vertices above their mesh position (the sea's waves).
    static bool MayShow(const glm::mat4& viewProjection, const glm::mat4& model, const Bounds& local,
                        float raise = 0.0f);
};

}  // namespace engine
