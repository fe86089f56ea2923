#pragma once
#include <glm/vec3.hpp>
#include <optional>
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

// Built-in low-poly shapes, centred on the origin with y up. Every shape but the plane is faceted
// (one normal per face); the plane shares its grid vertices so the sea shader can displace them.
// Defaults: a unit box, sphere and capsule and cylinder of radius 0.5 (capsule and cylinder 2
// high), a cone of radius 0.5 and height 1, a 10 x 10 plane of 10 x 10 cells.
class Primitives {
public:
    static MeshData Box(const glm::vec3& size = glm::vec3(1.0f));
    static MeshData Plane(float width = 10.0f, float depth = 10.0f, int xCells = 10, int zCells = 10);
    static MeshData Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    static MeshData Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Height is the full length including both caps; the caps get capRings rings each.
    static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12, int capRings = 3);

    // A shape with default dimensions by name: "Box", "Plane", "Cylinder", "Cone", "Sphere", "Capsule".
    static std::optional<MeshData> ByName(std::string_view name);
};

}  // namespace engine
