// A page's touches and mouse as the engine's one pointer: what the game receives from the browser.
#include <gtest/gtest.h>

#include "engine/backend/web/WebPointer.h"

namespace engine {
namespace {

using Kind = WindowEvents::Pointer::Kind;

class WebPointerTest : public ::testing::Test {
protected:
    // A canvas of 390 x 844 CSS pixels at a ratio of 2 has a drawing buffer of 780 x 1688, the
    // numbers behind the positions expected below.
    void SetUp() override { pointer.SetCanvas({390.0f, 844.0f}, 2.0f); }

    WebPointer pointer;
    // Collects across calls until ClearHappenings() empties the list; which fingers and buttons
    // are held is remembered by the WebPointer and outlives that clearing.
    WindowEvents events;
};

// x is doubled and y is doubled and then taken from the buffer height: (10, 4) gives (20, 1688 - 8
// = 1680), and the bottom right corner (390, 844) gives (780, 0).
TEST_F(WebPointerTest, CssPixelsFromTheTopLeftBecomeDrawingBufferPixelsFromTheBottomLeft) {
    pointer.Touch(WebPointer::Kind::DOWN, 0, {10.0f, 4.0f}, events);
    ASSERT_EQ(events.pointer.size(), 1u);
    EXPECT_EQ(events.pointer[0].position, glm::vec2(20.0f, 1680.0f));
    EXPECT_TRUE(events.pointer[0].primary);
    EXPECT_TRUE(events.pointerHeld);
    pointer.Touch(WebPointer::Kind::UP, 0, {390.0f, 844.0f}, events);
    EXPECT_EQ(events.pointer[1].position, glm::vec2(780.0f, 0.0f));
    EXPECT_FALSE(events.pointerHeld);
}

// Browser ids 5, 6 and 7 are reported as 6, 7 and 8, because 0 is kept for the mouse and a browser
// may number its first touch 0. Being primary is decided when a finger goes down and is not handed
// on when the primary finger lifts.
TEST_F(WebPointerTest, TheFirstFingerDrivesThePointerUntilItLiftsOthersAreExtra) {
    pointer.Touch(WebPointer::Kind::DOWN, 5, {100.0f, 100.0f}, events);
    pointer.Touch(WebPointer::Kind::DOWN, 6, {200.0f, 200.0f}, events);
    pointer.Touch(WebPointer::Kind::MOVE, 6, {210.0f, 200.0f}, events);
    pointer.Touch(WebPointer::Kind::MOVE, 5, {110.0f, 100.0f}, events);
    pointer.Touch(WebPointer::Kind::UP, 5, {110.0f, 100.0f}, events);
    // The second finger stays extra after the first lifts; a new touch becomes the pointer.
    pointer.Touch(WebPointer::Kind::MOVE, 6, {220.0f, 200.0f}, events);
    pointer.Touch(WebPointer::Kind::DOWN, 7, {300.0f, 300.0f}, events);
    struct Expected {
        Kind kind;
        std::int64_t id;
        bool primary;
    };
    const Expected expected[] = {{Kind::DOWN, 6, true}, {Kind::DOWN, 7, false}, {Kind::MOVE, 7, false},
                                 {Kind::MOVE, 6, true}, {Kind::UP, 6, true},    {Kind::MOVE, 7, false},
                                 {Kind::DOWN, 8, true}};
    // Must stop the test on a mismatch, as the loop indexes both lists by the expected length.
    ASSERT_EQ(events.pointer.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(events.pointer[i].kind, expected[i].kind) << i;
        EXPECT_EQ(events.pointer[i].id, expected[i].id) << i << ": touch ids are shifted past the mouse's 0";
        EXPECT_EQ(events.pointer[i].primary, expected[i].primary) << i;
    }
    // The position of the newest primary touch: (300, 300) gives (600, 1688 - 600 = 1088). The
    // extra finger's moves do not leave their position here.
    EXPECT_EQ(events.pointerPosition, glm::vec2(600.0f, 1088.0f));
}

TEST_F(WebPointerTest, TheMouseIsIgnoredWhileAFingerIsDownAndTouchesWhileTheButtonIs) {
    pointer.Touch(WebPointer::Kind::DOWN, 0, {50.0f, 50.0f}, events);
    // A browser's compatibility mouse events for the same touch.
    pointer.Mouse(WebPointer::Kind::DOWN, {50.0f, 50.0f}, events);
    pointer.Mouse(WebPointer::Kind::MOVE, {60.0f, 50.0f}, events);
    pointer.Touch(WebPointer::Kind::UP, 0, {50.0f, 50.0f}, events);
    // Only the touch's own press and lift; counting the mouse copies as well would make one tap
    // act twice.
    EXPECT_EQ(events.pointer.size(), 2u);

    events.ClearHappenings();
    pointer.Mouse(WebPointer::Kind::DOWN, {5.0f, 5.0f}, events);
    // Ignored, as is the second release below, so three events remain: the press, the extra touch
    // and one release.
    pointer.Mouse(WebPointer::Kind::DOWN, {5.0f, 5.0f}, events);  // a second press without a release
    pointer.Touch(WebPointer::Kind::DOWN, 3, {9.0f, 9.0f}, events);
    pointer.Mouse(WebPointer::Kind::UP, {6.0f, 5.0f}, events);
    pointer.Mouse(WebPointer::Kind::UP, {6.0f, 5.0f}, events);
    ASSERT_EQ(events.pointer.size(), 3u);
    EXPECT_EQ(events.pointer[0].kind, Kind::DOWN);
    EXPECT_FALSE(events.pointer[1].primary) << "a touch during a mouse press is an extra finger";
    EXPECT_EQ(events.pointer[2].kind, Kind::UP);
    EXPECT_EQ(events.pointer[2].id, 0);
}

TEST_F(WebPointerTest, LosingThePageReleasesEverythingHeldWhereItWas) {
    pointer.Touch(WebPointer::Kind::DOWN, 0, {100.0f, 200.0f}, events);
    pointer.Touch(WebPointer::Kind::DOWN, 1, {150.0f, 250.0f}, events);
    // Drops the two presses from the list, so that only what ReleaseAll() reports is counted.
    events.ClearHappenings();
    // Gets no positions, so each release uses the last one known for its finger: (100, 200) gives
    // (200, 1688 - 400 = 1288).
    pointer.ReleaseAll(events);
    ASSERT_EQ(events.pointer.size(), 2u);
    EXPECT_EQ(events.pointer[0].kind, Kind::UP);
    EXPECT_TRUE(events.pointer[0].primary);
    EXPECT_EQ(events.pointer[0].position, glm::vec2(200.0f, 1288.0f));
    EXPECT_EQ(events.pointer[1].kind, Kind::UP);
    EXPECT_FALSE(events.pointerHeld);
    // Their later lifts, which the page may still send, are not reported again.
    events.ClearHappenings();
    // ReleaseAll() has forgotten these ids, and a lift of an unknown finger must report nothing,
    // or the game would see a second release.
    pointer.Touch(WebPointer::Kind::UP, 0, {100.0f, 200.0f}, events);
    pointer.Touch(WebPointer::Kind::UP, 1, {150.0f, 250.0f}, events);
    EXPECT_TRUE(events.pointer.empty());
}

}  // namespace
}  // namespace engine
