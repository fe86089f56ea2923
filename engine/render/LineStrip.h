#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine {

// A polyline drawn as a ribbon that turns to face the camera, with points set every frame
// (e.g. a predicted shell arc). Width and colour blend from start to end along its length.
// The texture's u runs along the line in world units, so a material's main texture scale of
// (1 / width, 1) repeats the texture once per width: square dashes.
struct LineStrip {
    std::vector<glm::vec3> points;  // world space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColour{1.0f};
    glm::vec4 endColour{1.0f};

    // Fills `out` (reusing its storage) with the ribbon seen from cameraPosition; fewer than two
    // distinct points give an empty mesh.
    void BuildRibbon(const glm::vec3& cameraPosition, MeshData& out) const;
    float Length() const;
};

}  // namespace engine
