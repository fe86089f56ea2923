#pragma once
#include <glm/glm.hpp>

namespace engine {

class Object;
class TriggerVolume;

// The first trigger volume a ray or segment meets.
struct RaycastHit {
    TriggerVolume* volume = nullptr;
    Object* object = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    // From the start of the ray or segment to `point`, in world units.
    float distance = 0.0f;
};

}  // namespace engine
