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
        float rotation = 0.0f;                 // degrees about the view axis
        glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // texture rectangle: u0, v0, u1, v1
        // With stretch > 0 the quad lies along the on-screen part of `velocity` (world space),
        // size + speed x stretch long and size wide, and `rotation` is not used.
        glm::vec3 velocity{0.0f};
        float stretch = 0.0f;
    };
    std::vector<Particle> particles;
    // Alpha-blended smoke needs far-to-near order; additive sparks do not care.
    bool sortFarToNear = false;

    // Room for `count` particles here and in the far-to-near sort (shared by every batch).
    void Reserve(std::size_t count);
    // Fills `out` (reusing its storage) with one quad per particle over its uv rectangle.
    void BuildQuads(const CameraView& camera, MeshData& out) const;
};

}  // namespace engine
