#pragma once
#include <optional>

#include "engine/physics/OrientedBox.h"
#include "engine/physics/SegmentHit.h"
#include "engine/physics/Sphere.h"
#include "engine/physics/WorldShape.h"

namespace engine {

// Exact overlap and segment tests between world shapes. Touching counts as overlapping.
class Intersection {
public:
    static bool Overlaps(const Sphere& a, const Sphere& b);
    // Through the box point nearest the sphere's centre, found in the box's own frame.
    static bool Overlaps(const Sphere& a, const OrientedBox& b);
    static bool Overlaps(const OrientedBox& a, const Sphere& b) { return Overlaps(b, a); }
    // Separating axis test: 3 + 3 face normals and 9 edge-pair cross products.
    static bool Overlaps(const OrientedBox& a, const OrientedBox& b);
    static bool Overlaps(const WorldShape& a, const WorldShape& b);

    static bool Contains(const Sphere& s, const glm::vec3& point);
    static bool Contains(const OrientedBox& b, const glm::vec3& point);

    // First point of the segment inside the shape; none when it misses. A zero-length segment is
    // a point test.
    static std::optional<SegmentHit> Segment(const glm::vec3& from, const glm::vec3& to, const Sphere& s);
    static std::optional<SegmentHit> Segment(const glm::vec3& from, const glm::vec3& to, const OrientedBox& b);
    static std::optional<SegmentHit> Segment(const glm::vec3& from, const glm::vec3& to, const WorldShape& shape);
};

}  // namespace engine
