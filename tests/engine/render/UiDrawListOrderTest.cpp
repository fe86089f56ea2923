/*
 * Builds the same UI layouts with UiDrawList and with the slower ReferenceUiDrawList and requires
 * identical indices and draw commands. Each named layout fills a batch and the list of places
 * where its widgets start, drawing random numbers from a generator with a fixed seed. A last test
 * checks a small layout by hand, without the reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/render/UiDrawListReference.h"

namespace engine {
namespace {

// A frame's UI: widgets of one to three quads each, drawn from a few textures, and where each
// widget's geometry starts.
struct Layout {
    UiBatch batch;
    // Positions in batch.Indices(), not in the vertices. They ascend, since widgets are appended
    // one after the other.
    std::vector<std::uint32_t> starts;

    // The start is taken before the quads are added: afterwards the index count would mark the
    // widget's end.
    void Widget(std::initializer_list<UiQuad> quads) {
        starts.push_back(static_cast<std::uint32_t>(batch.Indices().size()));
        for (const UiQuad& q : quads) batch.AddQuad(q);
    }
};

// The tests tell these apart by address, so they need no pixels.
const Texture sprites, glyphs, photo;
const Texture* const TEXTURES[] = {&sprites, &glyphs, nullptr, &photo};

UiQuad Quad(float x, float y, float w, float h, const Texture* texture, std::uint32_t material = 0) {
    UiQuad q;
    q.dest = {x, y, w, h};
    q.texture = texture;
    q.material = material;
    return q;
}

void RandomWidgets(Layout& layout, std::mt19937& rng, int widgets, float largest) {
    std::uniform_real_distribution<float> x(0.0f, 540.0f), y(0.0f, 960.0f), size(0.0f, largest);
    std::uniform_int_distribution<int> texture(0, 3), quads(1, 3);
    for (int w = 0; w < widgets; ++w) {
        const int n = quads(rng);
        std::vector<UiQuad> parts;
        for (int q = 0; q < n; ++q)
            parts.push_back(Quad(x(rng), y(rng), size(rng), size(rng), TEXTURES[texture(rng)], rng() % 7 == 0 ? 1 : 0));
        layout.starts.push_back(static_cast<std::uint32_t>(layout.batch.Indices().size()));
        for (const UiQuad& q : parts) layout.batch.AddQuad(q);
    }
}

struct LayoutCase {
    const char* name;
    std::function<void(Layout&, std::mt19937&)> build;
};

// The layouts aim at different parts of the ordering. The last one exceeds the 4096 pieces the
// reference sorts: 4000 widgets start at least one piece each, and the texture changes inside them
// add the rest.
std::vector<LayoutCase> Layouts() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"empty", [](Layout&, std::mt19937&) {}},
        {"scattered small widgets", [](Layout& l, std::mt19937& rng) { RandomWidgets(l, rng, 1500, 40.0f); }},
        {"crowded large widgets", [](Layout& l, std::mt19937& rng) { RandomWidgets(l, rng, 800, 400.0f); }},
        {"panels over a background",
         [](Layout& l, std::mt19937& rng) {
             l.Widget({Quad(0, 0, 540, 960, &photo)});
             for (int p = 0; p < 6; ++p) {
                 l.Widget({Quad(20, 20.0f + p * 150, 500, 140, &sprites)});
                 RandomWidgets(l, rng, 60, 30.0f);
             }
             l.Widget({Quad(0, 0, 540, 960, nullptr)});  // a fade over everything
             RandomWidgets(l, rng, 40, 200.0f);
         }},
        {"buttons in a grid touching edge to edge",
         [](Layout& l, std::mt19937&) {
             for (int row = 0; row < 30; ++row)
                 for (int col = 0; col < 12; ++col) {
                     // Columns are 45 apart and rows 32, the size of a button, so neighbours share
                     // edges without overlapping. The label lies inside its button and has to be
                     // drawn after it.
                     float x = col * 45.0f, y = row * 32.0f;
                     l.Widget({Quad(x, y, 45, 32, &sprites), Quad(x + 4, y + 4, 37, 24, &glyphs)});
                 }
         }},
        {"stacks of identical and zero-size quads",
         [](Layout& l, std::mt19937& rng) {
             std::uniform_int_distribution<int> spot(0, 5), texture(0, 3);
             for (int i = 0; i < 900; ++i) {
                 float x = spot(rng) * 20.0f, y = spot(rng) * 20.0f;
                 // Every fourth quad has no width and every fifth no height, so at i = 0, 20, 40
                 // and so on both are missing. A zero-width quad at x = 20 does not overlap one
                 // from 20 to 40, as 20 < 20 is false.
                 float w = i % 4 == 0 ? 0.0f : 20.0f, h = i % 5 == 0 ? 0.0f : 20.0f;
                 l.Widget({Quad(x, y, w, h, TEXTURES[texture(rng)])});
             }
         }},
        {"unusable positions among good ones",
         [nan, inf](Layout& l, std::mt19937& rng) {
             RandomWidgets(l, rng, 300, 80.0f);
             // Bad numbers arise in different ways: NaN given directly, -inf + inf as NaN at the
             // far edge, and 3e38 + 3e38 as an overflow to infinity.
             l.Widget({Quad(nan, 10, 50, 50, &glyphs)});
             l.Widget({Quad(-inf, 0, inf, 100, &sprites)});
             l.Widget({Quad(0, 0, inf, inf, &photo)});
             l.Widget({Quad(3e38f, -3e38f, 3e38f, 3e38f, &sprites)});
             RandomWidgets(l, rng, 300, 80.0f);
         }},
        {"more pieces than are sorted", [](Layout& l, std::mt19937& rng) { RandomWidgets(l, rng, 4000, 30.0f); }},
    };
}

class UiDrawListOrder : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiDrawListOrder, IsExactlyTheOrderOfTestingEveryEarlierPiece) {
    std::mt19937 rng(31);
    Layout layout;
    GetParam().build(layout, rng);
    ReferenceUiDrawList reference;
    reference.Build(layout.batch, layout.starts);
    UiDrawList list;
    for (int round = 0; round < 2; ++round) {  // the second build reuses the first one's buffers
        list.Build(layout.batch, layout.starts);
        ASSERT_EQ(list.Indices(), reference.Indices()) << GetParam().name << ", round " << round;
        // The loop below indexes both lists, so unequal counts must end the test here.
        ASSERT_EQ(list.Commands().size(), reference.Commands().size()) << GetParam().name;
        for (std::size_t c = 0; c < list.Commands().size(); ++c) {
            const UiDrawCommand& got = list.Commands()[c];
            const UiDrawCommand& want = reference.Commands()[c];
            ASSERT_EQ(got.texture, want.texture) << "command " << c;
            ASSERT_EQ(got.material, want.material) << "command " << c;
            ASSERT_EQ(got.firstIndex, want.firstIndex) << "command " << c;
            ASSERT_EQ(got.indexCount, want.indexCount) << "command " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, UiDrawListOrder, ::testing::ValuesIn(Layouts()), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so spaces and hyphens are
    // replaced.
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

TEST(UiDrawListOrderTest, GroupsTexturesThatDoNotOverlapAndKeepsOverlapsInOrder) {
    // Two buttons apart from each other: icons then labels, two draws. A third icon over the first
    // label must come after it, so its texture needs a third draw.
    Layout layout;
    layout.Widget({Quad(0, 0, 50, 50, &sprites), Quad(5, 5, 40, 20, &glyphs)});
    layout.Widget({Quad(100, 0, 50, 50, &sprites), Quad(105, 5, 40, 20, &glyphs)});
    layout.Widget({Quad(10, 10, 10, 10, &sprites)});
    UiDrawList list;
    list.Build(layout.batch, layout.starts);
    // The quads get depths 0, 1, 0, 1 and 2: the last icon, 10 to 20 both ways, overlaps the first
    // icon and its label. The two icons of depth 0 make up the first draw, 2 * 6 = 12 indices.
    ASSERT_EQ(list.Commands().size(), 3u);
    EXPECT_EQ(list.Commands()[0].texture, &sprites);
    EXPECT_EQ(list.Commands()[0].indexCount, 12u);
    EXPECT_EQ(list.Commands()[1].texture, &glyphs);
    EXPECT_EQ(list.Commands()[2].texture, &sprites);
    EXPECT_EQ(list.Commands()[2].indexCount, 6u);
}

}  // namespace
}  // namespace engine
