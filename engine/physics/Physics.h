#pragma once
#include <glm/glm.hpp>

namespace engine {

class Scene;

// Trigger volumes and the world gravity. FixedStep runs overlap detection and enter hooks.
class Physics {
public:
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    void FixedStep(Scene& scene);
};

}  // namespace engine
