#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Intersection.h"
#include "engine/physics/SphereVolume.h"

using namespace engine;

namespace {

// ---------------------------------------------------------------------------------------------
// Volumes on placed objects: the table covers the shape pairs and the way the object's transform
// (rotation, scale, parent scale, centre offset) reaches the world shape.

enum class Kind { SPHERE, BOX };

struct Placement {
    Kind kind;
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
    glm::vec3 scale{1.0f};
    float radius = 0.5f;   // spheres
    glm::vec3 size{1.0f};  // boxes
    glm::vec3 center{0.0f};
    glm::vec3 parentScale{1.0f};  // the object sits at `position` under a parent with this scale
};

Placement SphereAt(glm::vec3 p, float r) { return {Kind::SPHERE, p, {}, glm::vec3(1.0f), r}; }
Placement BoxAt(glm::vec3 p, glm::vec3 size, glm::vec3 euler = {}) {
    Placement b{Kind::BOX, p, euler};
    b.size = size;
    return b;
}
template <class F>
Placement With(Placement p, F change) {
    change(p);
    return p;
}

struct OverlapCase {
    std::string name;
    Placement a;
    Placement b;
    bool overlaps;
};

// Test names carry the case; gtest would otherwise print the raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

const float S = std::sqrt(2.0f);

std::vector<OverlapCase> OverlapCases() {
    const glm::vec3 two(2.0f);
    return {
        {"SpheresTouching", SphereAt({0, 0, 0}, 1), SphereAt({2, 0, 0}, 1), true},
        {"SpheresApart", SphereAt({0, 0, 0}, 1), SphereAt({2.001f, 0, 0}, 1), false},
        {"SphereInsideSphere", SphereAt({0, 0, 0}, 3), SphereAt({0.5f, 0, 0}, 0.5f), true},
        {"SpheresApartDiagonally", SphereAt({0, 0, 0}, 1), SphereAt({1.5f, 1.5f, 0}, 1), false},
        {"SphereTouchingBoxFace", BoxAt({0, 0, 0}, two), SphereAt({1.5f, 0, 0}, 0.5f), true},
        {"SphereOffBoxFace", BoxAt({0, 0, 0}, two), SphereAt({1.51f, 0, 0}, 0.5f), false},
        {"SphereInsideBox", BoxAt({0, 0, 0}, two), SphereAt({0.2f, -0.3f, 0.1f}, 0.1f), true},
        // Within the box grown by the radius on every axis, yet farther than the radius from the corner.
        {"SphereNearBoxCornerMisses", BoxAt({0, 0, 0}, two), SphereAt({1.3f, 1.3f, 1.3f}, 0.5f), false},
        {"SphereAtBoxCornerTouches", BoxAt({0, 0, 0}, two), SphereAt(glm::vec3(1.0f + 0.28f), 0.5f), true},
        // Turned 45° about y, the box's corner reaches x = √2.
        {"SphereMeetsCornerOfTurnedBox", BoxAt({0, 0, 0}, two, {0, 45, 0}), SphereAt({1.35f, 0, 0}, 0.1f), true},
        {"SphereBesideFaceOfTurnedBox", BoxAt({0, 0, 0}, two, {0, 45, 0}), SphereAt({1.0f, 0, 1.0f}, 0.1f), false},
        {"BoxesTouchingFaces", BoxAt({0, 0, 0}, two), BoxAt({2, 0, 0}, two), true},
        {"BoxesApart", BoxAt({0, 0, 0}, two), BoxAt({2.01f, 0, 0}, two), false},
        {"TurnedBoxCornerEntersBox", BoxAt({0, 0, 0}, two), BoxAt({2.3f, 0, 0}, two, {0, 45, 0}), true},
        // Their world-axis bounds overlap; a face normal of the turned boxes separates them.
        {"TurnedBoxesSideBySide", BoxAt({0, 0, 0}, two, {0, 45, 0}), BoxAt({2.5f, 0, 2.5f}, two, {0, 45, 0}), false},
        {"BoxesTurnedOnTwoAxes", BoxAt({0, 0, 0}, two, {30, 0, 0}), BoxAt({1.9f, 0.5f, 0}, two, {0, 0, 40}), true},
        // No face normal separates these two: only an edge-by-edge cross product does.
        {"BoxesSeparatedOnlyByEdgeAxis", BoxAt({0, 0, 0}, two), BoxAt({2.3f, -0.1f, -1.4f}, two, {0, 30, 15}), false},
        {"ScaledSphereUsesLargestAxis",
         With(SphereAt({0, 0, 0}, 0.5f),
              [](Placement& p) {
                  p.scale = {1, 3, 1};
              }),
         SphereAt({1.9f, 0, 0}, 0.5f), true},
        {"ScaledBoxStretches",
         With(BoxAt({0, 0, 0}, glm::vec3(1)),
              [](Placement& p) {
                  p.scale = {4, 1, 1};
              }),
         SphereAt({2.4f, 0, 0}, 0.5f), true},
        {"ScaledBoxStaysThin",
         With(BoxAt({0, 0, 0}, glm::vec3(1)),
              [](Placement& p) {
                  p.scale = {4, 1, 1};
              }),
         SphereAt({0, 1.1f, 0}, 0.5f), false},
        {"NegativeScaleStillCovers",
         With(BoxAt({0, 0, 0}, glm::vec3(1)),
              [](Placement& p) {
                  p.scale = {-4, 1, 1};
              }),
         SphereAt({2.4f, 0, 0}, 0.5f), true},
        // Under a parent of scale 2, a box at local x = 1 spans world x from 1 to 3.
        {"ParentScaleMovesAndGrowsBox",
         With(BoxAt({1, 0, 0}, glm::vec3(1)), [](Placement& p) { p.parentScale = glm::vec3(2.0f); }),
         BoxAt({3.95f, 0, 0}, two), true},
        // The centre offset turns with the object: forward (+z) becomes +x at 90° about y.
        {"CenterOffsetTurnsWithObject",
         With(SphereAt({0, 0, 0}, 0.5f),
              [](Placement& p) {
                  p.euler = {0, 90, 0};
                  p.center = {0, 0, 2};
              }),
         SphereAt({2, 0, 0}, 0.5f), true},
        {"CenterOffsetScalesWithObject",
         With(BoxAt({0, 0, 0}, glm::vec3(1)),
              [](Placement& p) {
                  p.scale = glm::vec3(2.0f);
                  p.center = {0, 2, 0};
              }),
         SphereAt({0, 5.4f, 0}, 0.5f), true},
    };
}

class VolumeOverlapTest : public ::testing::TestWithParam<OverlapCase> {
protected:
    Engine engine;

    TriggerVolume* Place(const Placement& p, const std::string& name) {
        Object* parent = engine.GetScene().CreateObject(name + "Parent");
        parent->SetLocalScale(p.parentScale);
        Object* o = engine.GetScene().CreateObject(name, parent);
        o->SetLocalPosition(p.position);
        o->SetLocalEulerAngles(p.euler);
        o->SetLocalScale(p.scale);
        TriggerVolume* volume = nullptr;
        if (p.kind == Kind::SPHERE) {
            auto* s = o->AddComponent<SphereVolume>();
            s->radius = p.radius;
            volume = s;
        } else {
            auto* b = o->AddComponent<BoxVolume>();
            b->size = p.size;
            volume = b;
        }
        volume->center = p.center;
        return volume;
    }
};

TEST_P(VolumeOverlapTest, MatchesExpectedInBothOrders) {
    const OverlapCase& c = GetParam();
    TriggerVolume* a = Place(c.a, "a");
    TriggerVolume* b = Place(c.b, "b");
    EXPECT_EQ(Intersection::Overlaps(a->GetWorldShape(), b->GetWorldShape()), c.overlaps);
    EXPECT_EQ(Intersection::Overlaps(b->GetWorldShape(), a->GetWorldShape()), c.overlaps);
}

INSTANTIATE_TEST_SUITE_P(Shapes, VolumeOverlapTest, ::testing::ValuesIn(OverlapCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Box against box, checked against an independent answer: two boxes meet exactly when the
// polytope bounded by their twelve face planes has a vertex, i.e. some three planes meet in a
// point that lies inside all twelve.

struct Plane {
    glm::dvec3 normal;
    double offset;  // inside: dot(normal, x) <= offset
};

std::vector<Plane> FacePlanes(const OrientedBox& box, double grow) {
    std::vector<Plane> planes;
    for (int i = 0; i < 3; ++i)
        for (double side : {-1.0, 1.0}) {
            glm::dvec3 n = glm::dvec3(box.axes[i]) * side;
            planes.push_back({n, glm::dot(n, glm::dvec3(box.center)) + box.halfExtents[i] + grow});
        }
    return planes;
}

bool PolytopesMeet(const OrientedBox& a, const OrientedBox& b, double grow) {
    std::vector<Plane> planes = FacePlanes(a, grow);
    for (const Plane& p : FacePlanes(b, grow)) planes.push_back(p);
    const std::size_t n = planes.size();
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k) {
                glm::dmat3 m = glm::transpose(glm::dmat3(planes[i].normal, planes[j].normal, planes[k].normal));
                if (std::abs(glm::determinant(m)) < 1e-9) continue;
                glm::dvec3 x = glm::inverse(m) * glm::dvec3(planes[i].offset, planes[j].offset, planes[k].offset);
                bool inside = true;
                for (const Plane& p : planes) inside = inside && glm::dot(p.normal, x) <= p.offset + 1e-9;
                if (inside) return true;
            }
    return false;
}

OrientedBox RandomBox(std::mt19937& rng) {
    std::uniform_real_distribution<float> place(-2.5f, 2.5f);
    std::uniform_real_distribution<float> half(0.2f, 1.5f);
    std::normal_distribution<float> gauss;
    OrientedBox box;
    box.center = {place(rng), place(rng), place(rng)};
    box.halfExtents = {half(rng), half(rng), half(rng)};
    box.axes = glm::mat3_cast(glm::normalize(glm::quat(gauss(rng), gauss(rng), gauss(rng), gauss(rng))));
    return box;
}

TEST(BoxOverlapTest, AgreesWithPlaneIntersectionOnRandomBoxes) {
    std::mt19937 rng(20240611);
    int meeting = 0;
    int apart = 0;
    for (int n = 0; n < 3000; ++n) {
        OrientedBox a = RandomBox(rng);
        OrientedBox b = RandomBox(rng);
        // Skip the rare pairs within rounding of touching: the two answers may fairly differ there.
        bool clearlyMeet = PolytopesMeet(a, b, -1e-3);
        if (clearlyMeet != PolytopesMeet(a, b, 1e-3)) continue;
        ASSERT_EQ(Intersection::Overlaps(a, b), clearlyMeet) << "case " << n;
        ++(clearlyMeet ? meeting : apart);
    }
    // Both answers must be well represented, or the check proves little.
    EXPECT_GT(meeting, 500);
    EXPECT_GT(apart, 500);
}

TEST(BoxOverlapTest, EdgeAxisCaseIsClearlyApartByThePlaneCheck) {
    OrientedBox a;
    a.halfExtents = glm::vec3(1.0f);
    OrientedBox b = a;
    b.center = {2.3f, -0.1f, -1.4f};
    b.axes = glm::mat3_cast(MathUtil::EulerToQuat({0, 30, 15}));
    EXPECT_FALSE(PolytopesMeet(a, b, 1e-3));
    EXPECT_FALSE(Intersection::Overlaps(a, b));
}

// ---------------------------------------------------------------------------------------------
// Segments.

struct SegmentCase {
    std::string name;
    WorldShape shape;
    glm::vec3 from;
    glm::vec3 to;
    bool hits;
    float fraction;
    glm::vec3 normal;
};

// Test names carry the case; gtest would otherwise print the raw bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

OrientedBox Box(glm::vec3 half, glm::vec3 euler = {}) {
    OrientedBox box;
    box.halfExtents = half;
    box.axes = glm::mat3_cast(MathUtil::EulerToQuat(euler));
    return box;
}

std::vector<SegmentCase> SegmentCases() {
    const Sphere unit{{0, 0, 0}, 1.0f};
    const OrientedBox cube = Box(glm::vec3(1.0f));
    const glm::vec3 none(0.0f);
    return {
        {"SphereCrossed", unit, {-5, 0, 0}, {5, 0, 0}, true, 0.4f, {-1, 0, 0}},
        {"SphereEndsShort", unit, {-5, 0, 0}, {-1.01f, 0, 0}, false, 0, none},
        {"SphereEndsOnSurface", unit, {-5, 0, 0}, {-1, 0, 0}, true, 1.0f, {-1, 0, 0}},
        {"SphereBehindStart", unit, {-5, 0, 0}, {-10, 0, 0}, false, 0, none},
        {"SpherePassedBeside", unit, {-5, 1.01f, 0}, {5, 1.01f, 0}, false, 0, none},
        {"SphereStartInside", unit, {0.5f, 0, 0}, {5, 0, 0}, true, 0.0f, {-1, 0, 0}},
        {"SpherePointInside", unit, {0.5f, 0, 0}, {0.5f, 0, 0}, true, 0.0f, {0, 1, 0}},
        {"SpherePointOutside", unit, {1.5f, 0, 0}, {1.5f, 0, 0}, false, 0, none},
        {"BoxFromAbove", cube, {0, 5, 0}, {0, -5, 0}, true, 0.4f, {0, 1, 0}},
        {"BoxSlantedIntoSide", cube, {-3, 0.5f, -2}, {1, 0.5f, 2}, true, 0.5f, {-1, 0, 0}},
        {"BoxEndsShort", cube, {0, 5, 0}, {0, 1.01f, 0}, false, 0, none},
        {"BoxParallelOutsideSlab", cube, {-5, 1.2f, 0}, {5, 1.2f, 0}, false, 0, none},
        // Inside the x slab and the z slab, but never both at once.
        {"BoxMissesPastCorner", cube, {-1, 0, 3.1f}, {3.1f, 0, -1}, false, 0, none},
        {"BoxStartInside", cube, {0, 0, 0}, {0, 0, 4}, true, 0.0f, {0, 0, -1}},
        {"BoxPointOutside", cube, {0, 0, 2}, {0, 0, 2}, false, 0, none},
        // Turned 45° about y: a line at z = 0.2 enters through the face whose normal is -local x,
        // at x = 0.2 - √2.
        {"TurnedBoxFace",
         Box(glm::vec3(1.0f), {0, 45, 0}),
         {-5, 0, 0.2f},
         {5, 0, 0.2f},
         true,
         (5.0f + 0.2f - S) / 10.0f,
         glm::vec3(-1, 0, 1) / S},
    };
}

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, FirstContact) {
    const SegmentCase& c = GetParam();
    std::optional<SegmentHit> hit = Intersection::Segment(c.from, c.to, c.shape);
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!hit) return;
    EXPECT_NEAR(hit->fraction, c.fraction, 1e-5f);
    EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-5f)
        << hit->normal.x << " " << hit->normal.y << " " << hit->normal.z;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SegmentTest, ::testing::ValuesIn(SegmentCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The broad phase must report exactly the overlapping bounds, whatever the layout.

std::vector<BroadPhase::IndexPair> AllPairs(const std::vector<Aabb>& boxes) {
    std::vector<BroadPhase::IndexPair> out;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        for (std::uint32_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[i].Overlaps(boxes[j])) out.emplace_back(i, j);
    return out;
}

TEST(BroadPhaseTest, FindsExactlyTheOverlappingBoundsForSpreadsAlongEachAxis) {
    std::mt19937 rng(7);
    BroadPhase broadPhase;
    for (int layout = 0; layout < 4; ++layout) {
        // A cloud, then long lines along x, y and z with the other coordinates nearly equal.
        glm::vec3 spread = layout == 0 ? glm::vec3(30.0f) : glm::vec3(0.5f);
        if (layout > 0) spread[layout - 1] = 200.0f;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Aabb> boxes;
        for (int i = 0; i < 400; ++i) {
            glm::vec3 c = glm::vec3(unit(rng), unit(rng), unit(rng)) * spread;
            glm::vec3 half = glm::vec3(unit(rng), unit(rng), unit(rng)) * 1.5f;
            boxes.push_back({c - half, c + half});
        }
        boxes.push_back(boxes[3]);  // identical bounds pair too
        std::vector<BroadPhase::IndexPair> found = broadPhase.FindPairs(boxes);
        std::sort(found.begin(), found.end());
        std::vector<BroadPhase::IndexPair> expected = AllPairs(boxes);
        EXPECT_GT(expected.size(), 50u) << "layout " << layout;
        EXPECT_EQ(found, expected) << "layout " << layout;
    }
}

}  // namespace
