/*
 * Measures, joins, tints, checks and flat-shades indexed triangles. IsValid is the method that
 * tests indices against the vertex count; FlatShaded relies on them being in range.
 */
#include "engine/render/MeshData.h"

#include <glm/geometric.hpp>

namespace engine {

Bounds MeshData::ComputeBounds() const {
    Bounds bounds;
    for (const Vertex& v : vertices) bounds.Encapsulate(v.position);
    return bounds;
}

void MeshData::Append(const MeshData& other) {
    // Taken before the insert, when it equals the index of the first appended vertex: with 4
    // vertices here, an incoming index 2 becomes 6.
    auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    indices.reserve(indices.size() + other.indices.size());
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

MeshData MeshData::FlatShaded() const {
    MeshData flat;
    flat.vertices.reserve(indices.size());
    flat.indices.reserve(indices.size());
    // The bound drops an incomplete last triangle: 7 indices give two triangles.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        // These are copies, so setting the face normal leaves the source vertices, which other
        // triangles may share, unchanged.
        Vertex a = vertices[indices[t]], b = vertices[indices[t + 1]], c = vertices[indices[t + 2]];
        glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        float len = glm::length(n);
        // A degenerate triangle keeps its first vertex's normal rather than a NaN.
        glm::vec3 normal = len > 1e-12f ? n / len : a.normal;
        for (Vertex* v : {&a, &b, &c}) {
            v->normal = normal;
            flat.indices.push_back(static_cast<std::uint32_t>(flat.vertices.size()));
            flat.vertices.push_back(*v);
        }
    }
    return flat;
}

void MeshData::Tint(const glm::vec4& colour) {
    for (Vertex& v : vertices) v.colour *= colour;
}

bool MeshData::IsValid() const {
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
        if (i >= vertices.size()) return false;
    return true;
}

}  // namespace engine
