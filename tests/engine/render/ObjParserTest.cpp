/*
 * Checks that OBJ text becomes an indexed mesh in a left-handed frame, with z flipped and the
 * triangles still facing along their normals. Well-formed texts go through ObjParser::Parse and
 * the mesh is compared with worked-out values. Malformed ones must give an empty mesh and a single
 * warning that names the file and the place. The LogCapture is created ahead of the parse whose
 * messages it counts.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/render/ObjParser.h"

namespace engine {
namespace {

// A unit quad in the OBJ's right-handed frame, counter-clockwise toward its viewer on +z.
const char* const QUAD = R"(# exported quad
mtllib hull.mtl
o Quad
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 1
usemtl paint
s off
f 1/1/1 2/2/1 3/3/1 4/4/1
)";

// The cross product of two edges points to the side the winding faces, so a positive dot product
// means winding and normal agree. Flipping z alone turns the normals but not the winding, so this
// fails unless the corner order is reversed as well. A triangle with no area fails too, since its
// cross product is zero.
void ExpectWindingMatchesNormals(const MeshData& mesh) {
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[t]];
        const Vertex& b = mesh.vertices[mesh.indices[t + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b.position - a.position, c.position - a.position), a.normal), 0.0f);
    }
}

TEST(ObjParserTest, ReadsAQuadIntoOurLeftHandedFrame) {
    LogCapture log;
    MeshData mesh = ObjParser::Parse(QUAD, "quad.obj");
    ASSERT_TRUE(mesh.IsValid());
    EXPECT_EQ(mesh.TriangleCount(), 2u);
    EXPECT_EQ(mesh.vertices.size(), 4u) << "corners used twice are shared";
    // The face looked toward +z in the file's right-handed frame; mirrored, it looks toward -z.
    for (const Vertex& v : mesh.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    ExpectWindingMatchesNormals(mesh);
    Bounds b = mesh.ComputeBounds();
    EXPECT_EQ(b.min, glm::vec3(0, 0, 0));
    EXPECT_EQ(b.max, glm::vec3(1, 1, 0));
    // Ends up true only if the corner at (1, 1, 0) exists and still carries the uv the file paired
    // with it, so a uv that was flipped or taken from another corner is noticed.
    bool sawCorner = false;
    for (const Vertex& v : mesh.vertices)
        if (v.position == glm::vec3(1, 1, 0)) sawCorner = v.uv == glm::vec2(1, 1);
    EXPECT_TRUE(sawCorner);
    // QUAD also holds comment, mtllib, o, usemtl and s lines; these must pass without a warning.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

TEST(ObjParserTest, MirrorsZOfPositionsAndNormals) {
    // "1//1" gives a position and a normal but no uv. The z values 2, 2 and 3 become -2, -2 and
    // -3, so the smallest is -3.
    MeshData mesh = ObjParser::Parse("v 0 0 2\nv 1 0 2\nv 0 1 3\nvn 0.6 0 0.8\nf 1//1 2//1 3//1\n", "tilt.obj");
    ASSERT_EQ(mesh.vertices.size(), 3u);
    EXPECT_EQ(mesh.ComputeBounds().min.z, -3.0f);
    EXPECT_NEAR(mesh.vertices[0].normal.z, -0.8f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[0].normal.x, 0.6f, 1e-6f);
}

TEST(ObjParserTest, FacesWithoutNormalsGetTheirFaceNormal) {
    // The lines end in \r\n, and the carriage return must not be taken for part of the last
    // number. The corners run counter-clockwise toward +z in the file, so the computed normal is
    // -z after the flip.
    MeshData mesh = ObjParser::Parse("v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", "tri.obj");
    ASSERT_EQ(mesh.TriangleCount(), 1u);
    for (const Vertex& v : mesh.vertices) EXPECT_NEAR(glm::distance(v.normal, glm::vec3(0, 0, -1)), 0.0f, 1e-6f);
    ExpectWindingMatchesNormals(mesh);
}

// A polygon with n corners gives n - 2 triangles, here 5 - 2 = 3. With five vertices read, -5 to
// -1 mean the same as 1 to 5.
TEST(ObjParserTest, FansPolygonsAndCountsNegativeIndicesFromTheEnd) {
    const char* pentagon = "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf -5 -4 -3 -2 -1\n";
    MeshData mesh = ObjParser::Parse(pentagon, "pentagon.obj");
    EXPECT_EQ(mesh.TriangleCount(), 3u);
    EXPECT_EQ(mesh.ComputeBounds().min.x, -1.0f);
    ExpectWindingMatchesNormals(mesh);
}

TEST(ObjParserTest, ReadsVertexColours) {
    // Three numbers after the position are the vertex colour; it has no alpha in the file and gets
    // 1.
    MeshData mesh = ObjParser::Parse("v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 0 0 1\nf 1 2 3\n", "paint.obj");
    ASSERT_EQ(mesh.vertices.size(), 3u);
    bool sawGreen = false;
    for (const Vertex& v : mesh.vertices) sawGreen |= v.colour == glm::vec4(0, 1, 0, 1);
    EXPECT_TRUE(sawGreen);
}

struct MalformedCase {
    const char* name;
    const char* text;
    const char* where;  // how the warning names the place
};

class MalformedObj : public ::testing::TestWithParam<MalformedCase> {};

// The first count takes in every warning, the second only those with this file and place, so
// together they show that there is one warning and that it is the right one. Vertices read before
// the error must be dropped too.
TEST_P(MalformedObj, WarnsOnceAndGivesAnEmptyMesh) {
    LogCapture log;
    MeshData mesh = ObjParser::Parse(GetParam().text, "ship.obj");
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, std::string("'ship.obj'") + GetParam().where), 1) << log.All();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedObj,
    ::testing::Values(MalformedCase{"bad_number", "v 0 0 0\nv 1 x 0\nv 0 1 0\nf 1 2 3\n", " line 2"},
                      MalformedCase{"too_few_coordinates", "v 0 0\n", " line 1"},
                      MalformedCase{"index_past_the_end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", " line 4"},
                      MalformedCase{"index_zero", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", " line 4"},
                      MalformedCase{"negative_past_the_start", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf -4 -2 -1\n", " line 4"},
                      MalformedCase{"two_corners", "v 0 0 0\nv 1 0 0\nf 1 2\n", " line 3"},
                      MalformedCase{"missing_uv", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n", " line 4"},
                      MalformedCase{"missing_normal", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//2 2//2 3//2\n", " line 4"},
                      MalformedCase{"trailing_garbage", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3x\n", " line 4"},
                      MalformedCase{"no_faces", "v 0 0 0\nv 1 0 0\n", " has no faces"},
                      MalformedCase{"empty", "", " has no faces"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
