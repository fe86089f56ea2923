/*
 * Answers overlap, containment and segment-hit questions for spheres and oriented boxes. The
 * WorldShape overloads visit the variant and forward to the overload for the shapes held. Both
 * segment tests first ask Contains about the start, which gives a hit at fraction 0; otherwise
 * they return the fraction from 0 to 1 where the segment enters, with the surface normal there.
 * Touching counts as overlap and containment.
 */
#include "engine/physics/Intersection.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Added to the rotation terms of the box test so that near-parallel edges, whose cross product
// is almost zero, cannot report a separation that is only rounding noise.
constexpr float PARALLEL_EPSILON = 1e-6f;
// Corresponds to a length of 1e-6. The sphere test treats a shorter segment as a point, as it
// would otherwise divide by a value near zero.
constexpr float ZERO_LENGTH_SQUARED = 1e-12f;

glm::vec3 BackAlong(const glm::vec3& direction) {
    float length = glm::length(direction);
    // A zero-length direction has no reverse, so straight up stands in and no NaN comes out of the
    // division.
    return length > 0.0f ? -direction / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

SegmentHit StartedInside(const glm::vec3& from, const glm::vec3& to) { return {0.0f, BackAlong(to - from)}; }

// Projections of the two boxes on one candidate axis overlap (or touch).
bool Overlapping(float distance, float reachA, float reachB) { return std::abs(distance) <= reachA + reachB; }

}  // namespace

bool Intersection::Overlaps(const Sphere& a, const Sphere& b) {
    glm::vec3 d = b.center - a.center;
    float reach = a.radius + b.radius;
    return glm::dot(d, d) <= reach * reach;
}

bool Intersection::Overlaps(const Sphere& a, const OrientedBox& b) {
    glm::vec3 d = b.ClosestPoint(a.center) - a.center;
    return glm::dot(d, d) <= a.radius * a.radius;
}

// Separating axis test: two boxes are apart exactly when their projections are disjoint on one of
// 15 axes, namely three face axes of each box and nine cross products of their edges. The first
// gap found ends the test.
bool Intersection::Overlaps(const OrientedBox& a, const OrientedBox& b) {
    // r[i][j]: b's axis j expressed along a's axis i; t: b's centre in a's frame.
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + PARALLEL_EPSILON;
        }
    glm::vec3 t = a.ToLocal(b.center);
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    // On a's own axes, a reaches just its half extent, while b's reach sums its three half extents
    // weighted by absR.
    for (int i = 0; i < 3; ++i) {
        float reachB = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (!Overlapping(t[i], ea[i], reachB)) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float reachA = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (!Overlapping(distance, reachA, eb[j])) return false;
    }
    // Axes are a's axis i crossed with b's axis j, written in a's frame. For i = 0 that is (0,
    // -r[2][j], r[1][j]), so the distance is t[2] * r[1][j] - t[1] * r[2][j]. The axis is not
    // normalised: distance and reaches scale alike.
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3;
        int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3;
            int j2 = (j + 2) % 3;
            float reachA = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float reachB = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (!Overlapping(distance, reachA, reachB)) return false;
        }
    }
    return true;
}

bool Intersection::Overlaps(const WorldShape& a, const WorldShape& b) {
    return std::visit([](const auto& x, const auto& y) { return Overlaps(x, y); }, a, b);
}

bool Intersection::Contains(const Sphere& s, const glm::vec3& point) {
    glm::vec3 d = point - s.center;
    return glm::dot(d, d) <= s.radius * s.radius;
}

bool Intersection::Contains(const OrientedBox& b, const glm::vec3& point) {
    // Taking magnitudes folds the box onto its positive corner, so one comparison per axis covers
    // both faces.
    glm::vec3 local = glm::abs(b.ToLocal(point));
    return local.x <= b.halfExtents.x && local.y <= b.halfExtents.y && local.z <= b.halfExtents.z;
}

std::optional<SegmentHit> Intersection::Segment(const glm::vec3& from, const glm::vec3& to, const Sphere& s) {
    if (Contains(s, from)) return StartedInside(from, to);
    glm::vec3 d = to - from;
    float dd = glm::dot(d, d);
    if (dd < ZERO_LENGTH_SQUARED) return std::nullopt;
    // |m + t d|² = r², with the start outside the sphere.
    glm::vec3 m = from - s.center;
    float b = glm::dot(m, d);
    float c = glm::dot(m, m) - s.radius * s.radius;
    float discriminant = b * b - dd * c;
    // From outside, b > 0 means the segment heads away from the centre; a negative discriminant
    // means its line misses the sphere.
    if (b > 0.0f || discriminant < 0.0f) return std::nullopt;
    // The smaller root is the entry. From x = -3 to x = 1 through a unit sphere at the origin, dd
    // = 16, b = -12 and c = 8, so t = (12 - 4) / 16 = 0.5, at x = -1.
    float t = (-b - std::sqrt(discriminant)) / dd;
    if (t > 1.0f) return std::nullopt;
    t = std::max(t, 0.0f);
    glm::vec3 normal = from + t * d - s.center;
    float length = glm::length(normal);
    return SegmentHit{t, length > 0.0f ? normal / length : BackAlong(d)};
}

std::optional<SegmentHit> Intersection::Segment(const glm::vec3& from, const glm::vec3& to, const OrientedBox& box) {
    if (Contains(box, from)) return StartedInside(from, to);
    // Slabs in the box's frame: the segment is inside the box where it is inside all three.
    glm::vec3 start = box.ToLocal(from);
    // Taken as a difference of local points, so the fractions found in the box's frame hold for
    // the world segment too.
    glm::vec3 d = box.ToLocal(to) - start;
    float enter = 0.0f;
    float leave = 1.0f;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        const float h = box.halfExtents[i];
        // A segment parallel to this slab never crosses its faces, so the start alone decides, and
        // the division by d[i] is avoided.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(start[i]) > h) return std::nullopt;
            continue;
        }
        float t0 = (-h - start[i]) / d[i];
        float t1 = (h - start[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The last slab entered is the face hit. With half extents 1, start (-3, -2, 0) and d =
        // (4, 4, 0), x spans 0.5 to 1 and y 0.25 to 0.75: the hit is at 0.5 on the x face.
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return std::nullopt;
    }
    if (enterAxis < 0) return std::nullopt;  // outside, yet no slab entered: rounding at an edge
    // The face entered looks against the travel along its axis, hence the opposite sign of d.
    glm::vec3 normal = box.axes[enterAxis] * (d[enterAxis] > 0.0f ? -1.0f : 1.0f);
    return SegmentHit{enter, normal};
}

std::optional<SegmentHit> Intersection::Segment(const glm::vec3& from, const glm::vec3& to, const WorldShape& shape) {
    return std::visit([&](const auto& s) { return Segment(from, to, s); }, shape);
}

}  // namespace engine
