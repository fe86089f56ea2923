/*
 * Generates vertices and triangle indices for simple solids and a flat grid. The round shapes each
 * describe a profile from top to bottom and pass it to Lathe, which sweeps it round the y axis and
 * returns a flat-shaded mesh. Box and Plane write their vertices directly, with their final
 * normals. Triangles are wound counter-clockwise as seen from outside (from above for the plane),
 * so swapping two indices turns a face inside out.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace engine {
namespace {

// A point of a profile revolved around the y axis.
struct ProfilePoint {
    float radius;
    float y;
};

Vertex MakeVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    return v;
}

void AddTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Revolves a top-to-bottom profile around y; rows of zero radius become fans (caps and apexes).
MeshData Lathe(const std::vector<ProfilePoint>& profile, int segments) {
    // Fewer than three sides would enclose no volume.
    segments = std::max(segments, 3);
    MeshData mesh;
    // The extra column repeats the first position with u = 1, so the last strip of texture does
    // not run back to u = 0.
    auto columns = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t row = 0; row < profile.size(); ++row) {
        // Falls from 1 at the top row to 0 at the bottom, which needs at least two points: a
        // cylinder's four rows get 1, 2/3, 1/3 and 0.
        float v = 1.0f - static_cast<float>(row) / static_cast<float>(profile.size() - 1);
        for (std::uint32_t col = 0; col < columns; ++col) {
            float u = static_cast<float>(col) / static_cast<float>(segments);
            float phi = u * glm::two_pi<float>();
            glm::vec3 p{profile[row].radius * std::cos(phi), profile[row].y, profile[row].radius * std::sin(phi)};
            mesh.vertices.push_back(MakeVertex(p, glm::vec3(0.0f, 1.0f, 0.0f), {u, v}));
        }
    }
    for (std::uint32_t row = 0; row + 1 < profile.size(); ++row) {
        for (std::uint32_t col = 0; col < static_cast<std::uint32_t>(segments); ++col) {
            // a and b lie on the upper row, d and c below them. With 12 segments, row 1 and col 0
            // give a = 13, b = 14, d = 26, c = 27.
            std::uint32_t a = row * columns + col, b = a + 1, d = a + columns, c = d + 1;
            // On a zero-radius row a and b are the same point, so this triangle would have no
            // area; the next test does the same for c and d.
            if (profile[row].radius > 0.0f) AddTriangle(mesh, a, b, d);
            if (profile[row + 1].radius > 0.0f) AddTriangle(mesh, b, c, d);
        }
    }
    return mesh.FlatShaded();
}

void AddBoxFace(MeshData& mesh, const glm::vec3& normal, const glm::vec3& up, const glm::vec3& half) {
    // `up` must not be parallel to `normal`: the cross product would be zero and the face would
    // collapse to a line.
    glm::vec3 right = glm::cross(normal, up);
    glm::vec3 centre = normal * half, u = right * half, v = up * half;
    auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back(MakeVertex(centre - u - v, normal, {0.0f, 0.0f}));
    mesh.vertices.push_back(MakeVertex(centre - u + v, normal, {0.0f, 1.0f}));
    mesh.vertices.push_back(MakeVertex(centre + u + v, normal, {1.0f, 1.0f}));
    mesh.vertices.push_back(MakeVertex(centre + u - v, normal, {1.0f, 0.0f}));
    AddTriangle(mesh, base, base + 1, base + 2);
    AddTriangle(mesh, base, base + 2, base + 3);
}

// Quarter-circle rows of a hemisphere, from its pole to its equator, shifted along y.
void AddCapRows(std::vector<ProfilePoint>& profile, float radius, float centreY, int rings, bool top) {
    // Includes both ends, so it adds rings + 1 rows; `rings` must be at least 1 for the division.
    for (int i = 0; i <= rings; ++i) {
        float theta = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        float y = radius * std::cos(theta);
        profile.push_back({radius * std::sin(theta), top ? centreY + y : centreY - y});
    }
}

}  // namespace

// Faces share no vertices (24 in all), because a corner needs a different normal on each of its
// three faces.
MeshData Primitives::Box(const glm::vec3& size) {
    MeshData mesh;
    glm::vec3 half = size * 0.5f;
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    AddBoxFace(mesh, -z, y, half);
    AddBoxFace(mesh, z, y, half);
    AddBoxFace(mesh, -x, y, half);
    AddBoxFace(mesh, x, y, half);
    // Here y is parallel to the normal, so z serves as up; the opposite signs keep u running along
    // +x on both faces.
    AddBoxFace(mesh, y, z, half);
    AddBoxFace(mesh, -y, -z, half);
    return mesh;
}

MeshData Primitives::Plane(float width, float depth, int xCells, int zCells) {
    xCells = std::max(xCells, 1);
    zCells = std::max(zCells, 1);
    MeshData mesh;
    for (int iz = 0; iz <= zCells; ++iz) {
        for (int ix = 0; ix <= xCells; ++ix) {
            glm::vec2 uv{static_cast<float>(ix) / xCells, static_cast<float>(iz) / zCells};
            glm::vec3 p{(uv.x - 0.5f) * width, 0.0f, (uv.y - 0.5f) * depth};
            mesh.vertices.push_back(MakeVertex(p, {0.0f, 1.0f, 0.0f}, uv));
        }
    }
    auto row = static_cast<std::uint32_t>(xCells + 1);
    for (std::uint32_t iz = 0; iz < static_cast<std::uint32_t>(zCells); ++iz) {
        for (std::uint32_t ix = 0; ix < static_cast<std::uint32_t>(xCells); ++ix) {
            // b is one row further along z and d one column further along x, so both triangles
            // face +y.
            std::uint32_t a = iz * row + ix, b = a + row, c = b + 1, d = a + 1;
            AddTriangle(mesh, a, b, c);
            AddTriangle(mesh, a, c, d);
        }
    }
    return mesh;
}

MeshData Primitives::Cylinder(float radius, float height, int segments) {
    float h = height * 0.5f;
    return Lathe({{0.0f, h}, {radius, h}, {radius, -h}, {0.0f, -h}}, segments);
}

MeshData Primitives::Cone(float radius, float height, int segments) {
    float h = height * 0.5f;
    return Lathe({{0.0f, h}, {radius, -h}, {0.0f, -h}}, segments);
}

MeshData Primitives::Sphere(float radius, int segments, int rings) {
    // A single ring would have only the two poles as rows and give no triangles.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        profile.push_back({radius * std::sin(theta), radius * std::cos(theta)});
    }
    // In floats sin(pi) is not exactly zero; exact zeros bring each pole to one point and let
    // Lathe drop its empty triangles.
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    return Lathe(profile, segments);
}

MeshData Primitives::Capsule(float radius, float height, int segments, int capRings) {
    capRings = std::max(capRings, 1);
    // Distance from the origin to each cap's centre, 2 * 0.5 - 0.5 = 0.5 by default. A height
    // below two radii gives 0, so the result is a full sphere, taller than asked.
    float centre = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    AddCapRows(profile, radius, centre, capRings, true);
    // Also built from pole to equator, then appended in reverse so that the whole profile keeps
    // descending.
    std::vector<ProfilePoint> bottom;
    AddCapRows(bottom, radius, -centre, capRings, false);
    // With no straight middle both equators coincide: keep one so no flat sliver is made.
    auto from = centre > 0.0f ? bottom.rbegin() : bottom.rbegin() + 1;
    profile.insert(profile.end(), from, bottom.rend());
    profile.front().radius = 0.0f;
    profile.back().radius = 0.0f;
    return Lathe(profile, segments);
}

std::optional<MeshData> Primitives::ByName(std::string_view name) {
    if (name == "Box") return Box();
    if (name == "Plane") return Plane();
    if (name == "Cylinder") return Cylinder();
    if (name == "Cone") return Cone();
    if (name == "Sphere") return Sphere();
    if (name == "Capsule") return Capsule();
    return std::nullopt;
}

}  // namespace engine
