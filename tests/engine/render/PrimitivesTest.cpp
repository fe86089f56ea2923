/*
 * Checks the generated meshes and the operations on them. Every entry of the shape table runs
 * through two parameterised tests, one for bounds and triangle count and one for normals and
 * winding. The plain tests after them cover shared grid vertices, lookup by name, flat shading and
 * appending, where the expected numbers follow from how many vertices and indices a box or a plane
 * has.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/geometric.hpp>

#include "engine/render/Primitives.h"

namespace engine {
namespace {

struct ShapeCase {
    const char* name;
    // A function rather than a finished mesh, so the shape is built inside the running test and
    // not while the test table is being set up.
    std::function<MeshData()> make;
    std::size_t triangles;
    glm::vec3 min, max;
    bool closed;  // closed shapes are convex here, so every face must point away from the centre
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, HaveTheExpectedSizeAndTriangleCount) {
    const ShapeCase& c = GetParam();
    MeshData mesh = c.make();
    // Checked first and fatally, since the count and bounds mean nothing for a mesh with bad
    // indices.
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
    Bounds b = mesh.ComputeBounds();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(b.min[axis], c.min[axis], 1e-5f) << "axis " << axis;
        EXPECT_NEAR(b.max[axis], c.max[axis], 1e-5f) << "axis " << axis;
    }
}

TEST_P(PrimitiveShapes, NormalsAreUnitAndAgreeWithClockwiseFrontFaces) {
    const ShapeCase& c = GetParam();
    MeshData mesh = c.make();
    for (const Vertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[t]];
        const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const Vertex& d = mesh.vertices[mesh.indices[t + 2]];
        // The cross product of two edges points to the side fixed by the vertex order, so swapping
        // two indices turns it round. Its length is twice the triangle's area, which lets the next
        // check catch slivers.
        glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(face), 1e-8f) << "degenerate triangle " << t / 3;
        EXPECT_GT(glm::dot(face, a.normal), 0.0f) << "triangle " << t / 3 << " winds against its normal";
        if (c.closed) {
            // The closed shapes contain the origin, so the vector from there to a triangle's
            // centroid points outward and can stand for the outside direction.
            glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << "triangle " << t / 3 << " faces inward";
        }
    }
}

// Counts follow from the grid: sea_grid has 8 x 4 cells of two triangles, 64 in all.
// too_few_segments asks for one segment and must get three: corners at 0, 120 and 240 degrees on
// radius 1 give x from -0.5 to 1 and z up to 0.866, with 6 side and 6 cap triangles. The names
// become part of the test names, so they must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Defaults, PrimitiveShapes,
    ::testing::Values(
        ShapeCase{"box", [] { return Primitives::Box(); }, 12, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        ShapeCase{"wide_box",
                  [] {
                      // The argument is the full size, not the half size: 4 wide spans -2 to 2.
                      return Primitives::Box({4, 1, 2});
                  },
                  12,
                  {-2, -0.5f, -1},
                  {2, 0.5f, 1},
                  true},
        ShapeCase{"plane", [] { return Primitives::Plane(); }, 200, {-5, 0, -5}, {5, 0, 5}, false},
        ShapeCase{"sea_grid", [] { return Primitives::Plane(40, 20, 8, 4); }, 64, {-20, 0, -10}, {20, 0, 10}, false},
        ShapeCase{"cylinder", [] { return Primitives::Cylinder(); }, 48, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        ShapeCase{"cone", [] { return Primitives::Cone(); }, 24, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
        ShapeCase{"sphere", [] { return Primitives::Sphere(); }, 168, glm::vec3(-0.5f), glm::vec3(0.5f), true},
        ShapeCase{"capsule", [] { return Primitives::Capsule(); }, 144, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
        // Shorter than its diameter: a sphere, with no sliver where the two caps meet.
        ShapeCase{"short_capsule", [] { return Primitives::Capsule(0.5f, 0.6f, 8, 2); }, 48, glm::vec3(-0.5f),
                  glm::vec3(0.5f), true},
        ShapeCase{"too_few_segments",
                  [] { return Primitives::Cylinder(1, 1, 1); },
                  12,
                  {-0.5f, -0.5f, -0.866025f},
                  {1, 0.5f, 0.866025f},
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PrimitivesTest, PlaneSharesGridVerticesForDisplacement) {
    MeshData plane = Primitives::Plane(10, 10, 4, 3);
    // 4 x 3 cells need 5 x 4 corners when neighbours share them; separate triangles would need 72
    // vertices, and displacement could tear them apart.
    EXPECT_EQ(plane.vertices.size(), 5u * 4u);
    for (const Vertex& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
}

TEST(PrimitivesTest, ByNameGivesTheDefaultShapes) {
    for (const char* name : {"Box", "Plane", "Cylinder", "Cone", "Sphere", "Capsule"}) {
        auto mesh = Primitives::ByName(name);
        ASSERT_TRUE(mesh.has_value()) << name;
        EXPECT_FALSE(mesh->IsEmpty()) << name;
    }
    EXPECT_EQ(Primitives::ByName("Sphere")->TriangleCount(), Primitives::Sphere().TriangleCount());
    // The lookup is case-sensitive, and an unknown name gives no value rather than a fallback
    // shape.
    EXPECT_FALSE(Primitives::ByName("box").has_value());
    EXPECT_FALSE(Primitives::ByName("Teapot").has_value());
}

TEST(MeshDataTest, FlatShadedGivesEachTriangleItsFaceNormal) {
    MeshData quad = Primitives::Plane(2, 2, 1, 1);
    quad.vertices[0].position.y = 1.0f;  // lift a corner so the two triangles differ
    MeshData flat = quad.FlatShaded();
    // The four shared corners become three vertices for each of the two triangles: 0 to 2 belong
    // to the first, 3 to 5 to the second.
    ASSERT_EQ(flat.vertices.size(), 6u);
    EXPECT_EQ(flat.vertices[0].normal, flat.vertices[2].normal);
    EXPECT_NE(flat.vertices[0].normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(flat.vertices[3].normal, flat.vertices[5].normal);
}

TEST(MeshDataTest, AppendRebasesIndices) {
    MeshData a = Primitives::Box();
    MeshData b = Primitives::Box({2, 2, 2});
    a.Append(b);
    EXPECT_TRUE(a.IsValid());
    EXPECT_EQ(a.TriangleCount(), 24u);
    // A box has 36 indices and 24 vertices, so index 36 is the first one from b, and its original
    // 0 must have moved up by a's 24 vertices.
    EXPECT_EQ(a.indices[36], 24u);
    // Only b reaches 1.0, as a ends at 0.5, so this shows that b's vertices came along.
    EXPECT_NEAR(a.ComputeBounds().max.x, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace engine
