#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/render/ObjParser.h"
#include "tools/meshgen/MeshKit.h"
#include "tools/meshgen/ObjWriter.h"

using namespace meshgen;

namespace {

// Volume enclosed by the triangles as the game loads them. It is the true volume only when every
// face is present and faces outward by the engine's rule; a flipped or missing face changes it.
double LoadedVolume(const Mesh& mesh) {
    engine::MeshData data = engine::ObjParser::Parse(ObjWriter::Write(mesh, "Test"), "test");
    double volume = 0.0;
    for (std::size_t i = 0; i + 2 < data.indices.size(); i += 3) {
        glm::dvec3 a = data.vertices[data.indices[i]].position, b = data.vertices[data.indices[i + 1]].position,
                   c = data.vertices[data.indices[i + 2]].position;
        // Front faces wind clockwise in a left-handed world; in plain vector maths that is
        // (b − a) × (c − a) pointing out, the usual divergence-theorem orientation.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

const Colour GREY = Hex("#C8CDD2");
const double PI = 3.14159265358979;

struct SolidCase {
    const char* name;
    std::function<Mesh()> build;
    double volume;
};

}  // namespace

TEST(MeshKitTest, SolidsLoadClosedAndFacingOutward) {
    // A regular n-gon of circumradius r has area n r² sin(2π/n) / 2.
    auto polygonArea = [](double r, int n) { return n * r * r * std::sin(2 * PI / n) / 2; };
    const SolidCase cases[] = {
        {"box",
         [] {
             return Box({1, 2, 3}, {2, 3, 4}, GREY);
         },
         24.0},
        {"wedge (top collapsed in z)",
         [] {
             return Frustum({0, 0, 0}, {2, 4}, {2, 0}, 3, GREY);
         },
         12.0},
        {"pyramid",
         [] {
             return Frustum({0, 0, 0}, {3, 3}, {0, 0}, 3, GREY);
         },
         9.0},
        {"shifted frustum",
         [] {
             return Frustum({0, 0, 0}, {2, 2}, {2, 2}, 1, GREY, {1, 0});
         },
         4.0},
        {"cylinder along x",
         [] {
             return Cylinder({0, 1, 0}, 1, 1, 2, Axis::X, 8, GREY);
         },
         2 * polygonArea(1, 8)},
        {"cylinder along z",
         [] {
             return Cylinder({0, 0, 5}, 0.5f, 0.5f, 4, Axis::Z, 6, GREY);
         },
         4 * polygonArea(0.5, 6)},
        {"cone along y",
         [] {
             return Cylinder({0, 0, 0}, 1, 0, 3, Axis::Y, 12, GREY);
         },
         polygonArea(1, 12)},
        {"mirrored box",
         [] {
             return Box({1, 0, 0}, {1, 1, 1}, GREY).Transformed(MirrorX());
         },
         1.0},
        {"rotated scaled box",
         [] {
             return Box({0, 0, 0}, {1, 1, 1}, GREY).Transformed(RotateY(30) * RotateX(20) * Scale({2, 3, 4}));
         },
         24.0},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(LoadedVolume(c.build()), c.volume, 1e-3 * c.volume);
    }
}

TEST(MeshKitTest, HullLoftIsClosedWithAPointedBowAndSplitsColoursAtTheWaterline) {
    // A box-section hull from z 0 to 4 (2 wide, keel −1 to deck 1) and a bow running to a stem at
    // z 6: volume 2·2·4 for the box plus a wedge of half of 2·2·2.
    std::vector<HullSection> sections{{0, 1, 1, 1, -1}, {4, 1, 1, 1, -1}, {6, 0, 1, 0, -1}};
    Colour side = Hex("#D0D4D8"), bottom = Hex("#1E2A4A"), deck = Hex("#FFFFFF");
    Mesh hull = HullLoft(sections, 0.0f, side, bottom, deck);
    EXPECT_NEAR(LoadedVolume(hull), 16.0 + 4.0, 1e-3);
    // Corners above the waterline carry side or deck colour, below it the bottom colour.
    for (std::size_t i = 0; i < hull.positions.size(); ++i) {
        if (hull.positions[i].y > 0.01f) {
            EXPECT_NE(hull.colours[i], bottom) << "corner " << i;
        } else if (hull.positions[i].y < -0.01f) {
            EXPECT_EQ(hull.colours[i], bottom) << "corner " << i;
        }
    }
}

TEST(MeshKitTest, DeckStripeSplitsTheSidesWithoutOpeningTheHull) {
    std::vector<HullSection> sections{{0, 1, 1, 1, -1}, {4, 1, 1, 1, -1}, {6, 0, 1, 0, -1}};
    HullPaint paint;
    paint.side = Hex("#D0D4D8");
    paint.bottom = Hex("#1E2A4A");
    paint.deck = Hex("#8C97A3");
    paint.stripe = Hex("#FFFFFF");
    paint.stripeDepth = 0.2f;
    Mesh hull = HullLoft(sections, paint);
    EXPECT_NEAR(LoadedVolume(hull), 20.0, 1e-3);
    // Stripe-coloured corners lie only in the top 0.2 of the sides.
    int stripe = 0;
    for (std::size_t i = 0; i < hull.positions.size(); ++i) {
        if (hull.colours[i] != paint.stripe) continue;
        ++stripe;
        EXPECT_GE(hull.positions[i].y, 0.8f - 1e-5f) << "corner " << i;
    }
    EXPECT_GT(stripe, 0);
    EXPECT_FLOAT_EQ(DeckHeightAt(sections, 5.0f), 1.0f);
}

TEST(MeshKitTest, RotationsFollowTheGamesEulerConvention) {
    // Positive y turns forward (+z) toward +x; positive x pitches forward down.
    glm::vec3 yawed = glm::vec3(RotateY(90) * glm::vec4(0, 0, 1, 1));
    glm::vec3 pitched = glm::vec3(RotateX(90) * glm::vec4(0, 0, 1, 1));
    EXPECT_NEAR(yawed.x, 1.0f, 1e-6f);
    EXPECT_NEAR(pitched.y, -1.0f, 1e-6f);
}

TEST(MeshKitTest, ObjTextIsDeterministicAndWritesNoNegativeZero) {
    auto build = [] {
        Mesh m = Box({0, 0, 0}, {1, 1, 1}, GREY);
        m.Append(Cylinder({0, 1, 0}, 0.2f, 0.2f, 1, Axis::Z, 7, Hex("#1E2A4A")));
        return m;
    };
    std::string first = ObjWriter::Write(build(), "Part", "generated");
    EXPECT_EQ(first, ObjWriter::Write(build(), "Part", "generated"));
    EXPECT_EQ(first.find("-0.0000 "), std::string::npos);
    EXPECT_EQ(ObjWriter::Number(-0.00001f, 4), "0.0000");
    EXPECT_EQ(ObjWriter::Number(-0.5f, 4), "-0.5000");
    // The loader mirrors z: a corner built at z = +3 is written at −3 and loads at +3 again.
    Mesh one;
    one.AddFace({{0, 0, 3}, {1, 0, 3}, {0, 1, 3}}, GREY);
    engine::MeshData loaded = engine::ObjParser::Parse(ObjWriter::Write(one, "One"), "one");
    ASSERT_EQ(loaded.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(loaded.vertices[0].position.z, 3.0f);
    EXPECT_NE(ObjWriter::Write(one, "One").find("v 0.0000 0.0000 -3.0000"), std::string::npos);
}
