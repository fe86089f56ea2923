// Grouping the frame's UI by texture: fewer draws, and never an overlapping pair out of order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// Pieces are told apart by their colour: red and green hold the piece's number.
struct Piece {
    UiRect rect;
    const Texture* texture;
};

glm::vec4 Tag(std::size_t id) { return {(id % 256) / 255.0f, (id / 256) / 255.0f, 0.0f, 1.0f}; }
std::size_t IdOf(const UiVertex& v) { return v.color.x + 256u * v.color.y; }

class UiWidgetDrawList : public ::testing::Test {
protected:
    // One quad per piece, in hierarchy order, each piece its own widget.
    void Build(const std::vector<Piece>& pieces) {
        batch.Clear();
        starts.clear();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            starts.push_back(static_cast<std::uint32_t>(batch.Indices().size()));
            batch.AddQuad({pieces[i].rect, {}, Tag(i), pieces[i].texture, 0});
        }
        list.Build(batch, starts);
    }
    // Piece numbers in the order the list draws them.
    std::vector<std::size_t> DrawnOrder() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < list.Indices().size(); i += 6)
            out.push_back(IdOf(list.Vertices()[list.Indices()[i]]));
        return out;
    }
    static bool Overlap(const UiRect& a, const UiRect& b) {
        return a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
    }

    Texture atlas, font;
    UiBatch batch;
    std::vector<std::uint32_t> starts;
    UiDrawList list;
};

TEST_F(UiWidgetDrawList, ButtonsOfIconAndLabelCostTwoDrawsNotTwoEach) {
    std::vector<Piece> pieces;
    for (int b = 0; b < 10; ++b) {
        pieces.push_back({{b * 100.0f, 0, 90, 90}, &atlas});
        pieces.push_back({{b * 100.0f + 10, 10, 70, 30}, &font});
    }
    Build(pieces);
    EXPECT_EQ(batch.Commands().size(), 20u) << "in hierarchy order the textures alternate";
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].texture, &atlas);
    EXPECT_EQ(list.Commands()[1].texture, &font);
    EXPECT_EQ(list.Indices().size(), batch.Indices().size());
    EXPECT_EQ(list.Vertices().size(), batch.Vertices().size());
}

TEST_F(UiWidgetDrawList, OverlapsKeepTheirOrderAcrossTextures) {
    // atlas, then font over it, then atlas over the font: three draws, in this order.
    Build({{{0, 0, 100, 100}, &atlas}, {{50, 50, 100, 100}, &font}, {{120, 120, 50, 50}, &atlas}});
    EXPECT_EQ(DrawnOrder(), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(list.Commands().size(), 3u);
    // Sharing only an edge is no overlap: the third piece may join the first draw.
    Build({{{0, 0, 100, 100}, &atlas}, {{50, 50, 100, 100}, &font}, {{150, 150, 50, 50}, &atlas}});
    EXPECT_EQ(DrawnOrder(), (std::vector<std::size_t>{0, 2, 1}));
    EXPECT_EQ(list.Commands().size(), 2u);
}

TEST_F(UiWidgetDrawList, AWidgetWithTwoTexturesIsCutIntoTwoPieces) {
    // A label whose glyphs (font) and inline coin (atlas) are one widget, next to an icon.
    starts = {0};
    batch.Clear();
    batch.AddQuad({{0, 0, 50, 50}, {}, Tag(0), &font, 0});
    batch.AddQuad({{60, 0, 50, 50}, {}, Tag(1), &atlas, 0});
    starts.push_back(static_cast<std::uint32_t>(batch.Indices().size()));
    batch.AddQuad({{200, 0, 50, 50}, {}, Tag(2), &atlas, 0});
    batch.AddQuad({{200, 0, 50, 50}, {}, Tag(3), &font, 0});
    list.Build(batch, starts);
    // The icon's label must follow the icon; the first label's glyphs wait to join it.
    const std::vector<std::size_t> drawn = DrawnOrder();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.back(), 3u);
    ASSERT_EQ(list.Commands().size(), 2u);
    EXPECT_EQ(list.Commands()[0].texture, &atlas);
    EXPECT_EQ(list.Commands()[1].texture, &font);
}

TEST_F(UiWidgetDrawList, RandomScreensDrawEveryOverlappingPairInHierarchyOrder) {
    Texture third;
    const Texture* textures[] = {&atlas, &font, &third, nullptr};
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> place(0.0f, 1000.0f), size(5.0f, 200.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    for (int screen = 0; screen < 30; ++screen) {
        std::vector<Piece> pieces(200);
        for (Piece& p : pieces)
            p = {{place(random), place(random), size(random), size(random)}, textures[pick(random)]};
        Build(pieces);
        SCOPED_TRACE(screen);
        const std::vector<std::size_t> drawn = DrawnOrder();
        ASSERT_EQ(drawn.size(), pieces.size());
        std::vector<std::size_t> position(pieces.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) position[drawn[i]] = i;
        std::vector<std::size_t> sorted = drawn;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size(); ++i) ASSERT_EQ(sorted[i], i) << "every piece drawn once";
        for (std::size_t a = 0; a < pieces.size(); ++a)
            for (std::size_t b = a + 1; b < pieces.size(); ++b)
                if (Overlap(pieces[a].rect, pieces[b].rect)) {
                    ASSERT_LT(position[a], position[b]) << a << " under " << b;
                }
        EXPECT_LE(list.Commands().size(), batch.Commands().size());
        for (const UiDrawCommand& c : list.Commands())
            for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6)
                ASSERT_EQ(pieces[IdOf(list.Vertices()[list.Indices()[i]])].texture, c.texture);
    }
}

TEST_F(UiWidgetDrawList, EmptyBatchGivesAnEmptyList) {
    Build({});
    EXPECT_TRUE(list.Commands().empty());
    EXPECT_TRUE(list.Indices().empty());
}

}  // namespace
}  // namespace engine
