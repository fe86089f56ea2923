/*
 * Measures the geometry that UiImageGeometry::Emit adds to a batch for plain, filled, nine-sliced
 * and atlas images. A test describes an image, often through the Filled or Sliced builder, emits
 * it, and then examines quad counts, corner positions, total triangle area, colours and texture
 * coordinates. The checks read vertices by index, so they depend on the order in which Emit writes
 * them: a quad's vertices 0 and 2 are its min and max corners, and a radial fill begins with the
 * centre. Images with nothing to show must leave the batch without vertices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiImageGeometry.h"

namespace engine {
namespace {

constexpr float EPS = 1e-4f;
// Spans x 100..300 and y 200..300. It is neither square nor at the origin, so swapped axes or a
// forgotten offset show up in the results.
const UiRect RECT{100.0f, 200.0f, 200.0f, 100.0f};
const UvRect UV{0.2f, 0.4f, 0.6f, 0.8f};

// Leaves clockwise at its default. The test of the radial start relies on that default, as it
// expects the fill to run from the bottom towards the left.
UiImageDesc Filled(FillMethod method, FillOrigin origin, float amount) {
    UiImageDesc desc;
    desc.rect = RECT;
    desc.uv = UV;
    desc.type = ImageType::FILLED;
    desc.fillMethod = method;
    desc.fillOrigin = origin;
    desc.fillAmount = amount;
    return desc;
}

// Adds up half the absolute cross product of each triangle, so winding does not matter.
// Overlapping triangles count twice, which pushes the sum above the area really covered.
float TriangleArea(const UiBatch& batch) {
    float area = 0.0f;
    const auto& v = batch.Vertices();
    const auto& i = batch.Indices();
    // Written as t + 2 < size because the size is unsigned: size - 2 would wrap round to a huge
    // number for an empty batch.
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const glm::vec2 a = v[i[t]].position, b = v[i[t + 1]].position, c = v[i[t + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Every vertex samples the texture where it sits in the rect.
void ExpectUvFollowsPosition(const UiBatch& batch, const UiRect& rect, const UvRect& uv) {
    for (const UiVertex& vertex : batch.Vertices()) {
        // Turns the position into a 0..1 share of the rect: x = 200 in RECT gives (200 - 100) /
        // 200 = 0.5. Callers pass the whole image's rect, not the filled part, so a fill that
        // squeezed the full texture into the visible piece would fail.
        const glm::vec2 t = (vertex.position - rect.Min()) / rect.Size();
        EXPECT_NEAR(vertex.uv.x, uv.At(t).x, EPS);
        EXPECT_NEAR(vertex.uv.y, uv.At(t).y, EPS);
    }
}

TEST(UiImageGeometryTest, LinearFillsCutRectAndUvFromTheOrigin) {
    // rect is the part that stays visible. From the RIGHT, 0.25 of the 200 wide RECT keeps 50, so
    // it starts at 300 - 50 = 250. A NAN amount counts as nothing filled.
    const struct {
        FillMethod method;
        FillOrigin origin;
        float amount;
        int quads;
        UiRect rect;
    } cases[] = {
        {FillMethod::HORIZONTAL, FillOrigin::LEFT, 0.0f, 0, {}},
        {FillMethod::HORIZONTAL, FillOrigin::LEFT, 0.5f, 1, {100, 200, 100, 100}},
        {FillMethod::HORIZONTAL, FillOrigin::LEFT, 1.0f, 1, RECT},
        {FillMethod::HORIZONTAL, FillOrigin::RIGHT, 0.5f, 1, {200, 200, 100, 100}},
        {FillMethod::HORIZONTAL, FillOrigin::RIGHT, 0.25f, 1, {250, 200, 50, 100}},
        {FillMethod::VERTICAL, FillOrigin::BOTTOM, 0.0f, 0, {}},
        {FillMethod::VERTICAL, FillOrigin::BOTTOM, 0.5f, 1, {100, 200, 200, 50}},
        {FillMethod::VERTICAL, FillOrigin::BOTTOM, 1.0f, 1, RECT},
        {FillMethod::VERTICAL, FillOrigin::TOP, 0.5f, 1, {100, 250, 200, 50}},
        {FillMethod::HORIZONTAL, FillOrigin::LEFT, 1.5f, 1, RECT},  // clamped
        {FillMethod::HORIZONTAL, FillOrigin::LEFT, -0.5f, 0, {}},
        {FillMethod::VERTICAL, FillOrigin::TOP, NAN, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " " << static_cast<int>(c.origin) << " "
                                        << c.amount);
        UiBatch batch;
        UiImageGeometry::Emit(batch, Filled(c.method, c.origin, c.amount));
        // Has to stop the test on a mismatch, because the vertices are indexed below.
        ASSERT_EQ(batch.QuadCount(), static_cast<std::size_t>(c.quads));
        if (c.quads == 0) {
            EXPECT_TRUE(batch.Vertices().empty());
            continue;
        }
        EXPECT_EQ(batch.Vertices()[0].position, c.rect.Min());
        EXPECT_EQ(batch.Vertices()[2].position, c.rect.Max());
        ExpectUvFollowsPosition(batch, RECT, UV);
    }
}

TEST(UiImageGeometryTest, RadialFillCoversItsShareOfTheRect) {
    const float full = RECT.width * RECT.height;
    const glm::vec2 centre = RECT.Center();
    // The amounts are all whole eighths of a turn, where share and amount agree: each eighth
    // covers 2500 of the 20000 square units. Between them they differ, since the angle is measured
    // in the rect's square: a sixteenth of a turn covers tan 22.5 = 0.41 of its eighth, not half.
    // A new case with another amount needs its own share.
    const struct {
        FillOrigin origin;
        bool clockwise;
        float amount;
        float share;
        glm::vec2 side;  // every vertex lies on this side of the centre (0: either)
    } cases[] = {
        {FillOrigin::BOTTOM, true, 1.0f, 1.0f, {0, 0}},
        {FillOrigin::BOTTOM, true, 0.5f, 0.5f, {-1, 0}},  // bottom, round by the left, to the top
        {FillOrigin::BOTTOM, false, 0.5f, 0.5f, {1, 0}},
        {FillOrigin::TOP, true, 0.5f, 0.5f, {1, 0}},
        {FillOrigin::LEFT, true, 0.5f, 0.5f, {0, 1}},
        {FillOrigin::RIGHT, true, 0.5f, 0.5f, {0, -1}},
        {FillOrigin::BOTTOM, true, 0.25f, 0.25f, {-1, -1}},
        {FillOrigin::BOTTOM, true, 0.125f, 0.125f, {-1, -1}},  // up to the corner: one triangle
        {FillOrigin::BOTTOM, true, 0.75f, 0.75f, {0, 0}},
        {FillOrigin::RIGHT, false, 0.25f, 0.25f, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.origin) << (c.clockwise ? " cw " : " ccw ") << c.amount);
        UiImageDesc desc = Filled(FillMethod::RADIAL_360, c.origin, c.amount);
        desc.clockwise = c.clockwise;
        UiBatch batch;
        UiImageGeometry::Emit(batch, desc);
        ASSERT_FALSE(batch.Vertices().empty());
        // The centre comes first because the triangles of the fill meet there.
        EXPECT_EQ(batch.Vertices()[0].position, centre);
        EXPECT_NEAR(TriangleArea(batch), c.share * full, 0.01f * full);
        for (const UiVertex& v : batch.Vertices()) {
            // Multiplying by the side folds both directions into one test: with side -1, a vertex
            // at x = 100 gives (100 - 200) * -1 = 100, which passes, and one at x = 300 gives
            // -100, which fails. Side 0 makes the product 0, so it passes anywhere.
            EXPECT_GE((v.position.x - centre.x) * c.side.x, -EPS);
            EXPECT_GE((v.position.y - centre.y) * c.side.y, -EPS);
            EXPECT_GE(v.position.x, RECT.x - EPS);
            EXPECT_LE(v.position.x, RECT.XMax() + EPS);
            EXPECT_GE(v.position.y, RECT.y - EPS);
            EXPECT_LE(v.position.y, RECT.YMax() + EPS);
        }
        ExpectUvFollowsPosition(batch, RECT, UV);
    }
}

TEST(UiImageGeometryTest, RadialFillStartsAtTheOriginAndEndsAtTheFillAngle) {
    UiBatch batch;
    UiImageGeometry::Emit(batch, Filled(FillMethod::RADIAL_360, FillOrigin::BOTTOM, 0.125f));
    // Centre, the bottom edge's midpoint, and the bottom-left corner (45 degrees in the rect's square).
    ASSERT_EQ(batch.Vertices().size(), 3u);
    EXPECT_NEAR(batch.Vertices()[1].position.x, 200.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[1].position.y, 200.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[2].position.x, 100.0f, EPS);
    EXPECT_NEAR(batch.Vertices()[2].position.y, 200.0f, EPS);

    UiBatch none;
    // An amount of 0 must not leave the centre vertex behind, nor a draw command without
    // triangles.
    UiImageGeometry::Emit(none, Filled(FillMethod::RADIAL_360, FillOrigin::BOTTOM, 0.0f));
    EXPECT_TRUE(none.Vertices().empty());
    EXPECT_TRUE(none.Commands().empty());
}

// Borders of 8 on a 24 pixel sprite make each slice exactly a third of it, which is where the
// division by 3 in the texture coordinate checks comes from.
UiImageDesc Sliced(UiRect rect, float borderScale) {
    UiImageDesc desc;
    desc.rect = rect;
    desc.uv = UV;
    desc.type = ImageType::SLICED;
    desc.spriteSize = {24.0f, 24.0f};
    desc.border = {8.0f, 8.0f, 8.0f, 8.0f};
    desc.borderScale = borderScale;
    return desc;
}

TEST(UiImageGeometryTest, NineSliceCornersKeepTheirPixelSize) {
    const struct {
        UiRect rect;
        float scale;
        float corner;  // expected corner side on screen
    } cases[] = {
        {{0, 0, 200, 100}, 1.0f, 8.0f},
        {{0, 0, 600, 40}, 1.0f, 8.0f},
        {{10, 20, 200, 100}, 2.5f, 20.0f},
        {{0, 0, 30, 30}, 2.0f, 15.0f},  // 2 x 16 > 30: both borders shrink to half the side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width << "x" << c.rect.height << " scale " << c.scale);
        UiBatch batch;
        UiImageGeometry::Emit(batch, Sliced(c.rect, c.scale));
        // When the corners meet, the middle row and column have no size and are left out. Corners
        // of 8 in a 600 x 40 rect leave room (16 < 40), giving 9 quads; corners of 15 in a 30 x 30
        // rect do not (30 < 30 is false), leaving the 4 corners.
        const std::size_t quads = c.corner * 2 < std::min(c.rect.width, c.rect.height) ? 9u : 4u;
        ASSERT_EQ(batch.QuadCount(), quads);
        const auto& v = batch.Vertices();
        // Quads go row by row from the bottom: first is the bottom-left corner, last the top-right.
        EXPECT_EQ(v[0].position, c.rect.Min());
        EXPECT_NEAR(v[2].position.x - v[0].position.x, c.corner, EPS);
        EXPECT_NEAR(v[2].position.y - v[0].position.y, c.corner, EPS);
        // Four vertices to a quad, so this is the first vertex of the last one: 32 when nine quads
        // make 36 vertices.
        const std::size_t last = v.size() - 4;
        EXPECT_EQ(v[last + 2].position, c.rect.Max());
        EXPECT_NEAR(v[last + 2].position.x - v[last].position.x, c.corner, EPS);
        // Holds only if the slices fill the rect with no gap or overlap adding to the sum.
        EXPECT_NEAR(TriangleArea(batch), c.rect.width * c.rect.height, 0.01f);
        // The corners take exactly the border's share of the sprite's coordinates.
        EXPECT_NEAR(v[2].uv.x, UV.u0 + (UV.u1 - UV.u0) / 3.0f, EPS);
        // The same third applies to the 30 x 30 case, so corners that shrink on screen are
        // squeezed and not cropped.
        EXPECT_NEAR(v[2].uv.y, UV.v0 + (UV.v1 - UV.v0) / 3.0f, EPS);
        EXPECT_EQ(v[0].uv, glm::vec2(UV.u0, UV.v0));
        EXPECT_EQ(v[last + 2].uv, glm::vec2(UV.u1, UV.v1));
    }
}

TEST(UiImageGeometryTest, NineSliceWithoutSomeBordersLeavesThoseSlicesOut) {
    UiImageDesc desc = Sliced({0, 0, 100, 100}, 1.0f);
    desc.border = {8.0f, 0.0f, 0.0f, 8.0f};  // left and top only: 2 x 2 quads
    UiBatch batch;
    UiImageGeometry::Emit(batch, desc);
    EXPECT_EQ(batch.QuadCount(), 4u);
    EXPECT_NEAR(TriangleArea(batch), 100.0f * 100.0f, 0.01f);

    // A border's share of the texture is its size divided by the sprite's, which a zero size
    // leaves undefined. Emit then draws a single quad although the type is still SLICED and the
    // borders are set.
    desc.spriteSize = {0.0f, 0.0f};  // no sprite: drawn whole
    UiBatch simple;
    UiImageGeometry::Emit(simple, desc);
    EXPECT_EQ(simple.QuadCount(), 1u);
}

TEST(UiImageGeometryTest, ColourIsMultipliedByAlpha) {
    UiImageDesc desc;
    desc.rect = RECT;
    desc.color = {1.0f, 0.5f, 0.0f, 0.8f};
    desc.alpha = 0.5f;
    UiBatch batch;
    UiImageGeometry::Emit(batch, desc);
    ASSERT_EQ(batch.QuadCount(), 1u);
    // Only the alpha channel takes the image's alpha: 0.8 * 0.5 = 0.4, and 0.4 * 255 = 102. Red
    // stays at 255, so the colour is not premultiplied. Green is 0.5 * 255 = 127.5, rounded up to
    // 128.
    EXPECT_EQ(batch.Vertices()[0].color, glm::u8vec4(255, 128, 0, 102));

    // Radial fills build their vertices as a fan rather than a quad, so the colour is checked on
    // that path as well.
    desc.type = ImageType::FILLED;
    desc.fillMethod = FillMethod::RADIAL_360;
    UiBatch radial;
    UiImageGeometry::Emit(radial, desc);
    for (const UiVertex& v : radial.Vertices()) EXPECT_EQ(v.color, glm::u8vec4(255, 128, 0, 102));
}

TEST(UiImageGeometryTest, InvisibleOrUnloadedImagesAddNothing) {
    const Texture unloaded;
    UiImageDesc desc;
    desc.rect = RECT;
    // Having a texture that is not loaded suppresses the image, while having no texture at all
    // does not: the colour test above draws without one. That is why alpha is set to 0 for the
    // second call, which has to add nothing for that reason alone.
    desc.texture = &unloaded;
    UiBatch batch;
    UiImageGeometry::Emit(batch, desc);
    desc.texture = nullptr;
    desc.alpha = 0.0f;
    UiImageGeometry::Emit(batch, desc);
    EXPECT_TRUE(batch.Vertices().empty());
    EXPECT_TRUE(batch.Commands().empty());
}

TEST(UiImageGeometryTest, SpriteFromAnAtlasBringsTextureCoordinatesAndBorders) {
    const SpriteAtlas atlas = SpriteAtlas::Load(SALVO_TEST_DATA, "ui/TestAtlas");
    UiImageDesc desc;
    desc.SetSprite(atlas, *atlas.Find("panel"));
    desc.rect = {0, 0, 300, 60};
    desc.type = ImageType::SLICED;
    UiBatch batch;
    UiImageGeometry::Emit(batch, desc);
    // Nine quads show that the sprite's borders came along with SetSprite, because this test sets
    // none itself.
    EXPECT_EQ(batch.QuadCount(), 9u);
    ASSERT_EQ(batch.Commands().size(), 1u);
    // Compared by address: the command points at the atlas's own texture, so the atlas has to live
    // as long as the batch is in use.
    EXPECT_EQ(batch.Commands()[0].texture, &atlas.Texture());
    EXPECT_EQ(batch.Vertices()[0].uv, glm::vec2(atlas.Find("panel")->uv.u0, atlas.Find("panel")->uv.v0));
}

}  // namespace
}  // namespace engine
