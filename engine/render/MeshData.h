#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/Bounds.h"

namespace engine {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 colour{1.0f};
};

// Triangle geometry on the CPU. Front faces wind clockwise seen from outside, the left-handed
// convention, so for a front face (b - a) x (c - a) points along its outward normal.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    bool IsEmpty() const { return indices.empty(); }
    std::size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;

    // Appends another mesh's triangles, re-basing its indices.
    void Append(const MeshData& other);
    // Gives every triangle its own three vertices carrying the face normal: the faceted low-poly look.
    MeshData FlatShaded() const;
    // Multiplies every vertex colour (vertex colours tint the material colour in the shaders).
    void Tint(const glm::vec4& colour);
    // True when every index addresses a vertex and the index count is a multiple of three.
    bool IsValid() const;
};

}  // namespace engine
