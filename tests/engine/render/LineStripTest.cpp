/*
 * Checks the ribbon that LineStrip::BuildRibbon makes from a row of points, with a pair of edge
 * vertices at each point. The StraightLine fixture builds one ribbon before each of its tests,
 * which then read widths, colours, positions and texture coordinates from it. The remaining tests
 * build their own lines from input that gives no usable direction: too few points, coincident
 * points and a line seen end-on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/render/LineStrip.h"

namespace engine {
namespace {

// A line along +x seen from straight above: the ribbon must lie across it, along z.
class StraightLine : public ::testing::Test {
protected:
    // The points lie 4 and then 6 units apart, so the middle one is at 0.4 by distance but at 0.5
    // by index; the blend test can tell the two apart.
    void SetUp() override {
        line.points = {{0, 0, 0}, {4, 0, 0}, {10, 0, 0}};
        line.startWidth = 1.0f;
        line.endWidth = 0.0f;
        line.startColour = {1, 0, 0, 1};
        line.endColour = {0, 0, 1, 0};
        line.BuildRibbon(camera, ribbon);
    }
    // Vertices 2n and 2n + 1 are the two edges at point n, so the distance between them is the
    // width there.
    float WidthAt(std::size_t point) const {
        return glm::distance(ribbon.vertices[point * 2].position, ribbon.vertices[point * 2 + 1].position);
    }

    LineStrip line;
    glm::vec3 camera{5, 20, 0};
    MeshData ribbon;
};

TEST_F(StraightLine, TwoEdgeVerticesPerPointAndTwoTrianglesPerSegment) {
    EXPECT_TRUE(ribbon.IsValid());
    EXPECT_EQ(ribbon.vertices.size(), 6u);
    EXPECT_EQ(ribbon.TriangleCount(), 4u);
}

TEST_F(StraightLine, WidthAndColourBlendByDistanceAlongTheLine) {
    EXPECT_NEAR(WidthAt(0), 1.0f, 1e-5f);
    EXPECT_NEAR(WidthAt(1), 0.6f, 1e-5f);  // 4 of 10 units along
    EXPECT_NEAR(WidthAt(2), 0.0f, 1e-5f);
    // At 0.4 of the way the red start keeps 1 - 0.4 = 0.6, the blue end adds 0.4, and alpha falls
    // from 1 to 0.6.
    EXPECT_NEAR(ribbon.vertices[2].colour.x, 0.6f, 1e-5f);
    EXPECT_NEAR(ribbon.vertices[2].colour.z, 0.4f, 1e-5f);
    EXPECT_NEAR(ribbon.vertices[2].colour.w, 0.6f, 1e-5f);
}

// Camera and line both lie in the plane z = 0, so the direction across both is z. fabs leaves open
// which edge comes first, and a mean z of 0 shows that the width is split evenly about the line.
TEST_F(StraightLine, RibbonLiesAcrossTheLineFacingTheCamera) {
    glm::vec3 side = ribbon.vertices[1].position - ribbon.vertices[0].position;
    EXPECT_NEAR(std::fabs(side.z), 1.0f, 1e-5f);
    EXPECT_NEAR(side.y, 0.0f, 1e-5f);
    EXPECT_NEAR(side.x, 0.0f, 1e-5f);
    EXPECT_NEAR((ribbon.vertices[0].position.z + ribbon.vertices[1].position.z) * 0.5f, 0.0f, 1e-5f);
}

TEST_F(StraightLine, UIsWorldDistanceSoTextureScaleSetsTheRepeat) {
    EXPECT_FLOAT_EQ(ribbon.vertices[0].uv.x, 0.0f);
    EXPECT_FLOAT_EQ(ribbon.vertices[2].uv.x, 4.0f);
    EXPECT_FLOAT_EQ(ribbon.vertices[5].uv.x, 10.0f);
    EXPECT_FLOAT_EQ(ribbon.vertices[0].uv.y, 0.0f);
    EXPECT_FLOAT_EQ(ribbon.vertices[1].uv.y, 1.0f);
}

TEST(LineStripTest, TooFewOrCoincidentPointsDrawNothing) {
    // Starts out filled, so that a build which returns early without clearing it would be noticed.
    MeshData ribbon = {{Vertex{}}, {0, 0, 0}};
    LineStrip line;
    line.BuildRibbon({0, 5, 0}, ribbon);
    EXPECT_TRUE(ribbon.IsEmpty());
    EXPECT_TRUE(ribbon.vertices.empty()) << "old contents are cleared";
    line.points = {{1, 1, 1}};
    line.BuildRibbon({0, 5, 0}, ribbon);
    EXPECT_TRUE(ribbon.IsEmpty());
    line.points = {{1, 1, 1}, {1, 1, 1}};
    line.BuildRibbon({0, 5, 0}, ribbon);
    EXPECT_TRUE(ribbon.IsEmpty());
}

TEST(LineStripTest, SeenEndOnStaysFinite) {
    LineStrip line;
    // The first segment runs straight away from the camera at the origin. Line and view direction
    // are then parallel and their cross product is zero, which would give NaN if it were
    // normalised.
    line.points = {{0, 0, 5}, {0, 0, 10}, {0, 1, 15}};
    MeshData ribbon;
    line.BuildRibbon({0, 0, 0}, ribbon);
    ASSERT_EQ(ribbon.vertices.size(), 6u);
    for (const Vertex& v : ribbon.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
    }
    // The width must hold here too; 0.1 is what a line gets when no width is set.
    EXPECT_NEAR(glm::distance(ribbon.vertices[0].position, ribbon.vertices[1].position), 0.1f, 1e-5f);
}

}  // namespace
}  // namespace engine
