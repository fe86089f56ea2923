#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/CameraView.h"
#include "engine/render/MeshData.h"

namespace engine {

// The live particles of one system, drawn as camera-facing quads in a single draw call.
struct ParticleBatch {
    struct Particle {
        glm::vec3 position{0.0f};  // world space, quad centre
        float size = 1.0f;         // quad side in world units
        glm::vec4 colour{1.0f};
        float rotation = 0.0f;  // degrees about the view axis
    };
    std::vector<Particle> particles;
    // Alpha-blended smoke needs far-to-near order; additive sparks do not care.
    bool sortFarToNear = false;

    // Fills `out` (reusing its storage) with one quad per particle, uv (0,0)..(1,1).
    void BuildQuads(const CameraView& camera, MeshData& out) const;
};

}  // namespace engine
