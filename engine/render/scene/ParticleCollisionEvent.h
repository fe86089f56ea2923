#pragma once
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

namespace engine {

class Object;

// Where one particle of a system met the sea or a trigger volume during the last simulation step.
struct ParticleCollisionEvent {
    glm::vec3 intersection{0.0f};        // world space
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // of the surface met
    glm::vec3 velocity{0.0f};            // the particle's, just before the hit
    Ref<Object> other;                   // the volume's object; empty for the sea
    bool sea = false;
};

}  // namespace engine
