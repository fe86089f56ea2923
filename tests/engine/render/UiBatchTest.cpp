/*
 * Checks the vertices, indices and draw commands a UiBatch builds from quads and fans.
 * Neighbouring shapes with the same texture and material share one command, so the effect of an
 * Add call depends on the one before it. The textures are single pixels, there to tell one run
 * from the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/UiBatch.h"

namespace engine {
namespace {

UiQuad QuadOn(const Texture* texture, std::uint32_t material = 0) {
    return {{0.0f, 0.0f, 10.0f, 10.0f}, {}, glm::vec4(1.0f), texture, material};
}

TEST(UiBatchTest, MergesConsecutiveQuadsOfOneTextureAndSplitsOnChange) {
    const Texture a(Bitmap::Filled(1, 1, glm::u8vec4(255)));
    const Texture b(Bitmap::Filled(1, 1, glm::u8vec4(255)));
    // Commands read as texture, material, first index and index count, at six indices a quad. In a
    // a b b a the runs are 12, 12 and 6 long and start at 0, 12 and 24. The last a does not join
    // the first run, as that would draw it beneath b.
    const struct {
        const char* name;
        std::vector<UiQuad> quads;
        std::vector<UiDrawCommand> commands;
    } cases[] = {
        {"one texture", {QuadOn(&a), QuadOn(&a), QuadOn(&a)}, {{&a, 0, 0, 18}}},
        {"a a b b a",
         {QuadOn(&a), QuadOn(&a), QuadOn(&b), QuadOn(&b), QuadOn(&a)},
         {{&a, 0, 0, 12}, {&b, 0, 12, 12}, {&a, 0, 24, 6}}},
        {"material change", {QuadOn(&a), QuadOn(&a, 1), QuadOn(&a, 1)}, {{&a, 0, 0, 6}, {&a, 1, 6, 12}}},
        {"untextured between",
         {QuadOn(&a), QuadOn(nullptr), QuadOn(&a)},
         {{&a, 0, 0, 6}, {nullptr, 0, 6, 6}, {&a, 0, 12, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiBatch batch;
        batch.AddQuads(c.quads);
        EXPECT_EQ(batch.Vertices().size(), 4 * c.quads.size());
        EXPECT_EQ(batch.Indices().size(), 6 * c.quads.size());
        ASSERT_EQ(batch.Commands().size(), c.commands.size());
        for (std::size_t i = 0; i < c.commands.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(batch.Commands()[i].texture, c.commands[i].texture);
            EXPECT_EQ(batch.Commands()[i].material, c.commands[i].material);
            EXPECT_EQ(batch.Commands()[i].firstIndex, c.commands[i].firstIndex);
            EXPECT_EQ(batch.Commands()[i].indexCount, c.commands[i].indexCount);
        }
    }
}

TEST(UiBatchTest, QuadCornersCarryTheirTextureCoordinatesAndColour) {
    UiBatch batch;
    batch.AddQuad({{10.0f, 20.0f, 30.0f, 40.0f}, {0.1f, 0.9f, 0.6f, 0.2f}, {1.0f, 0.5f, 0.0f, 0.25f}});
    // Gives the index check below a second quad, whose indices must start at 4.
    batch.AddQuad({{0.0f, 0.0f, 1.0f, 1.0f}});
    ASSERT_EQ(batch.Vertices().size(), 8u);
    // Corners run anticlockwise from the bottom-left. dest is x, y, width and height, so the far
    // corner is at 10 + 30 = 40 and 20 + 40 = 60.
    const struct {
        glm::vec2 position;
        glm::vec2 uv;
    } corners[] = {
        {{10.0f, 20.0f}, {0.1f, 0.9f}},  // bottom-left: (u0, v0)
        {{40.0f, 20.0f}, {0.6f, 0.9f}},
        {{40.0f, 60.0f}, {0.6f, 0.2f}},  // top-right: (u1, v1)
        {{10.0f, 60.0f}, {0.1f, 0.2f}},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch.Vertices()[i].position, corners[i].position);
        EXPECT_EQ(batch.Vertices()[i].uv, corners[i].uv);
        // Channels round to the nearest byte: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75
        // gives 64.
        EXPECT_EQ(batch.Vertices()[i].color, glm::u8vec4(255, 128, 0, 64));
    }
    // Two triangles per quad, each quad's indices pointing at its own four vertices.
    const std::vector<std::uint32_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(batch.Indices(), indices);
    EXPECT_EQ(batch.QuadCount(), 2u);
}

TEST(UiBatchTest, FanJoinsTheRunOfItsTexture) {
    const Texture a(Bitmap::Filled(1, 1, glm::u8vec4(255)));
    UiBatch batch;
    batch.AddQuad(QuadOn(&a));
    const std::vector<UiVertex> fan(5);
    batch.AddFan(&a, 0, fan);
    batch.AddFan(&a, 0, std::vector<UiVertex>(2));  // too few: nothing
    ASSERT_EQ(batch.Commands().size(), 1u);
    // Five vertices make a fan of three triangles around the first one, nine indices in all.
    EXPECT_EQ(batch.Commands()[0].indexCount, 6u + 9u);
    const std::vector<std::uint32_t> fanIndices(batch.Indices().begin() + 6, batch.Indices().end());
    EXPECT_EQ(fanIndices, (std::vector<std::uint32_t>{4, 5, 6, 4, 6, 7, 4, 7, 8}));
    // Four from the quad and five from the fan: the fan of two left no vertices behind either.
    EXPECT_EQ(batch.Vertices().size(), 9u);
}

TEST(UiBatchTest, ColoursPackClampedToBytes) {
    // Values outside 0 to 1 are clamped to the nearer end. NaN, which fails every ordered
    // comparison, must come out as 0.
    const struct {
        float in;
        std::uint8_t out;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {1.7f, 255}, {-0.3f, 0}, {NAN, 0}, {0.2f, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(UiBatch::PackColor({c.in, c.in, c.in, c.in}), glm::u8vec4(c.out));
    }
}

TEST(UiBatchTest, ClearStartsAFreshFrame) {
    const Texture a(Bitmap::Filled(1, 1, glm::u8vec4(255)));
    UiBatch batch;
    batch.AddQuad(QuadOn(&a));
    batch.Clear();
    EXPECT_TRUE(batch.Vertices().empty());
    EXPECT_TRUE(batch.Indices().empty());
    EXPECT_TRUE(batch.Commands().empty());
    batch.AddQuad(QuadOn(&a));
    ASSERT_EQ(batch.Commands().size(), 1u);
    // Vertex and index numbering start again at 0; offsets left from the previous frame would
    // point past the new data.
    EXPECT_EQ(batch.Commands()[0].firstIndex, 0u);
    EXPECT_EQ(batch.Indices()[0], 0u);
}

}  // namespace
}  // namespace engine
