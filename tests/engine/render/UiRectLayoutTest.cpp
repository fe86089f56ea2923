/*
 * Checks the arithmetic that places UI rectangles: resolving anchors against a parent, hit testing
 * with and without rotation and scale, and scaling a canvas to the screen. Coordinates have y
 * pointing up, with a rect's origin at its lower left corner. The layout tests work in parent
 * units alone, and the widget test then joins the two halves by resolving in canvas units and
 * converting to screen pixels. The canvas figures rest on a portrait reference of 1080 x 1920.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/RectLayout.h"
#include "engine/ui/UiCanvas.h"

namespace engine {
namespace {

constexpr float EPS = 1e-3f;

void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, EPS);
    EXPECT_NEAR(actual.y, expected.y, EPS);
    EXPECT_NEAR(actual.width, expected.width, EPS);
    EXPECT_NEAR(actual.height, expected.height, EPS);
}

TEST(UiRectLayoutTest, ResolvesAnchorsPivotPositionAndSize) {
    const UiRect screen{0.0f, 0.0f, 1000.0f, 2000.0f};
    const UiRect panel{100.0f, 200.0f, 400.0f, 300.0f};
    // A layout lists the lower anchor, upper anchor, pivot, position and size. The size is added
    // to the span between the anchors, and the pivot is placed relative to that span. For the top
    // bar the width is 1000 - 100 = 900 and the height 0 + 150; its pivot lands at (500, 2000), so
    // x = 500 - 450 = 50 and y = 2000 - 150 = 1850.
    const struct {
        const char* name;
        UiRect parent;
        RectSpec layout;
        UiRect expected;
    } cases[] = {
        {"centred point", screen, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}}, {450, 975, 100, 50}},
        {"bottom-left point", screen, {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}},
        {"top-right point, top-right pivot",
         screen,
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {890, 1930, 100, 50}},
        {"top-left pivot on the centre",
         screen,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}},
         {500, 950, 100, 50}},
        {"full stretch", screen, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, screen},
        {"full stretch with margins", screen, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}}, {20, 30, 960, 1940}},
        {"stretch with pivot and offset", screen, {{0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}}, {5, 5, 1000, 2000}},
        {"horizontal band", screen, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 10}, {0, 80}}, {0, 1010, 1000, 80}},
        {"top bar", screen, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-100, 150}}, {50, 1850, 900, 150}},
        {"inside an offset parent",
         panel,
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 40}},
         {200, 330, 200, 40}},
        {"point in an offset parent", panel, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {50, 60}, {20, 20}}, {140, 250, 20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UiRect rect = RectLayout::Resolve(c.layout, c.parent);
        ExpectRect(rect, c.expected);
        // Putting the pivot back where it landed gives the same anchored position.
        const glm::vec2 pivot = RectLayout::PivotPoint(c.layout, rect);
        // For the top-right point the pivot landed at (990, 1980); taking away the anchor at
        // (1000, 2000) returns (-10, -20).
        const glm::vec2 back = RectLayout::AnchoredPositionFor(c.layout, c.parent, pivot);
        EXPECT_NEAR(back.x, c.layout.anchoredPosition.x, EPS);
        EXPECT_NEAR(back.y, c.layout.anchoredPosition.y, EPS);
    }
}

TEST(UiRectLayoutTest, StretchedRectFollowsItsParentsSize) {
    const RectSpec layout{{0.1f, 0.0f}, {0.9f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 0}};
    // The anchors span 0.1 to 0.9 of the width: 800 - 20 = 780, centred on 500, so x = 110. The
    // size of -20 stays fixed as the parent narrows, which gives 400 - 20 = 380 in the next line.
    ExpectRect(RectLayout::Resolve(layout, {0, 0, 1000, 1000}), {110, 0, 780, 500});
    ExpectRect(RectLayout::Resolve(layout, {0, 0, 500, 2000}), {60, 0, 380, 1000});
}

TEST(UiRectLayoutTest, HitTestIncludesMinEdgesAndExcludesMaxEdges) {
    const UiRect rect{10.0f, 20.0f, 100.0f, 50.0f};
    // The max edges are 10 + 100 = 110 and 20 + 50 = 70. Leaving them out means that a point on
    // the edge shared by two neighbours hits one of them, not both.
    const struct {
        glm::vec2 point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{60, 45}, true},    {{109.9f, 69.9f}, true}, {{110, 45}, false},
        {{60, 70}, false}, {{9.9f, 45}, false}, {{60, 19.9f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(RectLayout::Contains(rect, c.point), c.inside);
    }
    // The point lies between 0 and -10, but a rect of negative width contains nothing.
    EXPECT_FALSE(RectLayout::Contains(UiRect{0, 0, -10, 10}, {-5, 5}));
}

TEST(UiRectLayoutTest, HitTestFollowsRotationAndScaleAboutThePivot) {
    const UiRect bar{0.0f, 0.0f, 100.0f, 20.0f};
    const glm::vec2 pivot{50.0f, 10.0f};
    // Positive angles turn counterclockwise. After a quarter turn about (50, 10) the bar covers x
    // 40..60 and y -40..60, so (55, -35) is inside and (90, 10) is not. At 45 degrees, (80, 40) is
    // 42.4 from the pivot along the bar, within its half length of 50.
    const struct {
        const char* name;
        float degrees;
        glm::vec2 scale;
        glm::vec2 point;
        bool inside;
    } cases[] = {
        {"unrotated end", 0, {1, 1}, {90, 10}, true},
        {"quarter turn: end leaves", 90, {1, 1}, {90, 10}, false},
        {"quarter turn: above the pivot", 90, {1, 1}, {50, 50}, true},
        {"quarter turn: below the pivot", 90, {1, 1}, {55, -35}, true},
        {"45 degrees along the diagonal", 45, {1, 1}, {50 + 30, 10 + 30}, true},
        {"45 degrees off the diagonal", 45, {1, 1}, {50 + 30, 10 - 30}, false},
        {"doubled width reaches further", 0, {2, 1}, {140, 10}, true},
        {"halved width falls short", 0, {0.5f, 1}, {80, 10}, false},
        {"collapsed", 0, {0, 1}, {50, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scale of 0 cannot be undone by division, so a collapsed bar is hit nowhere, not even
        // at its own pivot.
        EXPECT_EQ(RectLayout::Contains(bar, pivot, c.degrees, c.scale, c.point), c.inside);
    }
}

TEST(UiCanvasTest, ScalesFromThePortraitReference) {
    // For 540 x 1170 the two ratios are 0.5 and 0.609: expand takes the smaller, and balanced is
    // their geometric mean, 0.552. The landscape screen has ratios of 1.778 and 0.5625, whose
    // product is 1, so balanced comes out at exactly 1.
    const struct {
        glm::vec2 screen;
        float expand;    // min(w / 1080, h / 1920)
        float balanced;  // match 0.5: sqrt(w / 1080 * h / 1920)
    } cases[] = {
        {{1080, 1920}, 1.0f, 1.0f},
        {{540, 960}, 0.5f, 0.5f},
        {{540, 1170}, 0.5f, std::sqrt(0.5f * 1170.0f / 1920.0f)},
        {{1080, 2340}, 1.0f, std::sqrt(2340.0f / 1920.0f)},
        {{1536, 2048}, 2048.0f / 1920.0f, std::sqrt(1536.0f / 1080.0f * 2048.0f / 1920.0f)},
        {{1920, 1080}, 1080.0f / 1920.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        const UiCanvas canvas(c.screen);
        EXPECT_NEAR(canvas.Scale(), c.expand, 1e-5f);
        EXPECT_NEAR(UiCanvas::WithMatch(c.screen, 0.5f).Scale(), c.balanced, 1e-5f);
        // A match of 0 follows the width alone and a match of 1 the height alone.
        EXPECT_NEAR(UiCanvas::WithMatch(c.screen, 0.0f).Scale(), c.screen.x / 1080.0f, 1e-5f);
        EXPECT_NEAR(UiCanvas::WithMatch(c.screen, 1.0f).Scale(), c.screen.y / 1920.0f, 1e-5f);
        // The expanded canvas always holds the whole reference.
        EXPECT_GE(canvas.Root().width, 1080.0f - EPS);
        // Dividing by the smaller ratio can only enlarge the other side: 540 x 1170 at 0.5 becomes
        // 1080 x 2340. EPS absorbs the rounding of that division.
        EXPECT_GE(canvas.Root().height, 1920.0f - EPS);
        ExpectRect(canvas.ToScreen(canvas.Root()), {0, 0, c.screen.x, c.screen.y});
    }
}

TEST(UiCanvasTest, WidgetResolvesToScreenPixels) {
    const UiCanvas canvas({540.0f, 1170.0f});  // scale 0.5: a 1080 x 2340 canvas
    const RectSpec title{{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -50.0f}, {400.0f, 100.0f}};
    const UiRect inCanvas = RectLayout::Resolve(title, canvas.Root());
    // The top centre anchor is at (540, 2340). Moving down 50 puts the top edge at 2290, so y =
    // 2290 - 100 = 2190, and x = 540 - 200 = 340. On screen all four values are halved.
    ExpectRect(inCanvas, {340, 2190, 400, 100});
    const UiRect onScreen = canvas.ToScreen(inCanvas);
    ExpectRect(onScreen, {170, 1095, 200, 50});
    EXPECT_TRUE(onScreen.Contains({270.0f, 1100.0f}));
    // The same pixel is tested in both spaces: (270, 1100) becomes (540, 2200) in canvas units,
    // inside 2190..2290.
    EXPECT_TRUE(inCanvas.Contains(canvas.ToCanvas({270.0f, 1100.0f})));
}

TEST(UiCanvasTest, DegenerateScreensGiveAUsableScale) {
    // Plain ratios would give a scale of 0 or below here, and the canvas size is the screen size
    // divided by the scale. The scale therefore has to stay positive and finite whatever the
    // screen reports.
    for (glm::vec2 screen : {glm::vec2(0.0f), glm::vec2(-5.0f, 100.0f)}) {
        const UiCanvas canvas(screen);
        EXPECT_TRUE(std::isfinite(canvas.Scale()));
        EXPECT_GT(canvas.Scale(), 0.0f);
        // A match of NAN would otherwise spread through the arithmetic into every position derived
        // from the scale.
        EXPECT_TRUE(std::isfinite(UiCanvas::WithMatch(screen, NAN).Scale()));
    }
}

}  // namespace
}  // namespace engine
