/*
 * Checks how raw SDL events become the engine's window events. Small helpers fill SDL events by
 * hand, so no window is opened, and the fixture feeds them through one SdlEventTranslator into one
 * WindowEvents. The translator needs the window's geometry first, because positions are turned
 * into pixels counted from the bottom left. It also remembers which pointers are down, so the
 * order of the events matters. Presses and pointer events pile up until ClearHappenings, while the
 * held state and the position last beyond it.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlEventTranslator.h"

namespace engine {
namespace {

using Kind = WindowEvents::Pointer::Kind;

// SDL_Event is a union, so the button fields are the ones to fill for the two button types.
// Zeroing it first leaves the remaining fields at known values. The which argument names the
// mouse, and SDL_TOUCH_MOUSEID there marks an event that SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Finger positions are fractions of the window from 0 to 1, with y growing downward, unlike mouse
// positions, which are in window points.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Takes the scancode and the key symbol separately, because a test needs a key that is known by
// its symbol alone. A repeat other than zero marks a key being held down.
SDL_Event Key(SDL_Scancode scancode, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.repeat = repeat;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    return e;
}

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

// A high-DPI phone-shaped window: 540 x 1170 points, 1080 x 2340 pixels.
class TranslatorTest : public ::testing::Test {
protected:
    // Gives twice as many pixels as points, so a mix-up of the two units shows in each position
    // check.
    void SetUp() override { translator.SetGeometry({540, 1170}, {1080, 2340}); }
    // Results are added to the same events object, so indices in a test count from its first Feed
    // or from the last clearing.
    void Feed(const SDL_Event& e) { translator.Translate(e, events); }

    SdlEventTranslator translator;
    WindowEvents events;
};

// The input x and y are window points from the top left. The expected px and py are pixels from
// the bottom left.
struct MouseCase {
    int x, y;
    float px, py;
};

class MouseToPixels : public TranslatorTest, public ::testing::WithParamInterface<MouseCase> {};

// The point is doubled and its y is then counted up from the last row, 2339. So (10, 20) becomes
// (20, 2339 - 40) = (20, 2299).
TEST_P(MouseToPixels, ScalesToPixelsWithTheOriginBottomLeft) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, GetParam().x, GetParam().y));
    ASSERT_EQ(events.pointer.size(), 1u);
    EXPECT_FLOAT_EQ(events.pointer[0].position.x, GetParam().px);
    EXPECT_FLOAT_EQ(events.pointer[0].position.y, GetParam().py);
}

INSTANTIATE_TEST_SUITE_P(Corners, MouseToPixels,
                         ::testing::Values(MouseCase{0, 0, 0, 2339}, MouseCase{10, 20, 20, 2299},
                                           MouseCase{270, 585, 540, 1169}, MouseCase{539, 1169, 1078, 1}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, which holds as long as no coordinate is negative.
                             return "at_" + std::to_string(info.param.x) + "_" + std::to_string(info.param.y);
                         });

// Each of the three events is reported as its own entry, and the position kept at the end is that
// of the release.
TEST_F(TranslatorTest, MouseClickIsDownMoveUpOfThePrimaryPointer) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_TRUE(events.pointerHeld);
    Feed(MouseMotion(110, 90));
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 120, 80));
    ASSERT_EQ(events.pointer.size(), 3u);
    EXPECT_EQ(events.pointer[0].kind, Kind::DOWN);
    EXPECT_EQ(events.pointer[1].kind, Kind::MOVE);
    EXPECT_EQ(events.pointer[2].kind, Kind::UP);
    for (const auto& p : events.pointer) EXPECT_TRUE(p.primary);
    EXPECT_FALSE(events.pointerHeld);
    EXPECT_EQ(events.pointerPosition, glm::vec2(240, 2339 - 160));
}

// SDL can send a mouse event for a touch as well as the finger event. Taking both would report one
// touch twice.
TEST_F(TranslatorTest, IgnoresOtherButtonsAndMouseEventsMadeUpFromTouches) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT));
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    Feed(MouseMotion(6, 6, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(events.pointer.empty());
    EXPECT_FALSE(events.pointerHeld);
}

// Fractions are multiplied by the size less one, so 1.0 lands on the last pixel, 1079, and not
// beyond it. The y is flipped first: 0.25 from the top is 0.75 from the bottom.
TEST_F(TranslatorTest, FingerPositionsAreScaledToPixels) {
    Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    ASSERT_EQ(events.pointer.size(), 1u);
    EXPECT_FLOAT_EQ(events.pointer[0].position.x, 0.5f * 1079);
    EXPECT_FLOAT_EQ(events.pointer[0].position.y, 0.75f * 2339);
    EXPECT_EQ(events.pointer[0].id, 7);
    EXPECT_TRUE(events.pointerHeld);
}

TEST_F(TranslatorTest, OnlyTheFirstFingerDownIsPrimaryAndExtraFingersAreMarked) {
    Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
    Feed(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f));
    Feed(Finger(SDL_FINGERUP, 2, 0.8f, 0.8f));
    ASSERT_EQ(events.pointer.size(), 4u);
    // Starts at 1 because entry 0 is the first finger going down, the only primary event so far.
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(events.pointer[i].primary) << i;
        EXPECT_EQ(events.pointer[i].id, 2) << i;
    }
    EXPECT_TRUE(events.pointerHeld) << "the extra finger's release leaves the first one held";
    // The held position stays with the primary finger, although the second one has moved since.
    EXPECT_FLOAT_EQ(events.pointerPosition.x, 0.1f * 1079);
    Feed(Finger(SDL_FINGERUP, 1, 0.2f, 0.1f));
    ASSERT_EQ(events.pointer.size(), 5u);
    EXPECT_EQ(events.pointer[4].kind, Kind::UP);
    EXPECT_TRUE(events.pointer[4].primary);
    EXPECT_FALSE(events.pointerHeld);
    // Once the first finger lifted, the next one down takes over.
    Feed(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    ASSERT_EQ(events.pointer.size(), 6u);
    EXPECT_EQ(events.pointer[5].id, 3);
    EXPECT_TRUE(events.pointer[5].primary);
}

// Two fingers down and one loss of focus give four entries: two DOWN and then two UP, the primary
// finger first.
TEST_F(TranslatorTest, LosingFocusLiftsEveryFingerAndLateFingerEventsAreDropped) {
    Feed(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f));
    Feed(Finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(events.pointer.size(), 4u);
    EXPECT_EQ(events.pointer[2].kind, Kind::UP);
    EXPECT_TRUE(events.pointer[2].primary);
    EXPECT_EQ(events.pointer[3].kind, Kind::UP);
    EXPECT_EQ(events.pointer[3].id, 2);
    EXPECT_FALSE(events.pointer[3].primary);
    // Both fingers were lifted for the game already: what they do next is not reported.
    Feed(Finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f));
    Feed(Finger(SDL_FINGERUP, 2, 0.8f, 0.8f));
    Feed(Finger(SDL_FINGERUP, 1, 0.1f, 0.1f));
    EXPECT_EQ(events.pointer.size(), 4u);
}

TEST_F(TranslatorTest, EscapeAndTheDeviceBackButtonAreBack) {
    Feed(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    Feed(Key(SDL_SCANCODE_AC_BACK, SDLK_AC_BACK));
    // Here only the key symbol says Back, so the translator has to look at the symbol as well as
    // the scancode. This is the third press counted, as the repeat and the space bar add nothing.
    Feed(Key(SDL_SCANCODE_UNKNOWN, SDLK_AC_BACK));
    Feed(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1));  // key repeat
    Feed(Key(SDL_SCANCODE_SPACE, SDLK_SPACE));
    EXPECT_EQ(events.backPresses, 3);
}

// Each key of a desktop keyboard the game answers, and some it does not: what one press reports.
struct KeyCase {
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode sym;
    Uint8 repeat;
    int back, pause, confirm;
};

TEST_F(TranslatorTest, SpaceIsPauseAndEitherEnterIsConfirm) {
    const KeyCase cases[] = {
        {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0, 1, 0},
        {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0, 0, 1},
        {"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0, 0, 1},
        {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 1, 0, 0},
        {"space held down", SDL_SCANCODE_SPACE, SDLK_SPACE, 1, 0, 0, 0},
        {"return held down", SDL_SCANCODE_RETURN, SDLK_RETURN, 1, 0, 0, 0},
        {"a letter", SDL_SCANCODE_A, SDLK_a, 0, 0, 0, 0},
        {"tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, 0, 0, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the counters of the row before, so the numbers below belong to this one key.
        events.ClearHappenings();
        Feed(Key(c.scancode, c.sym, c.repeat));
        EXPECT_EQ(events.backPresses, c.back);
        EXPECT_EQ(events.pausePresses, c.pause);
        EXPECT_EQ(events.confirmPresses, c.confirm);
        EXPECT_TRUE(events.pointer.empty()) << "a key is no pointer event";
        // Fed to the input as the backend does, the press shows for one frame.
        engine::Input input;
        events.FeedKeys(input);
        // A fed press becomes visible with this BeginFrame, and the next one ends it.
        input.BeginFrame();
        EXPECT_EQ(input.BackPressed(), c.back > 0);
        EXPECT_EQ(input.PausePressed(), c.pause > 0);
        EXPECT_EQ(input.ConfirmPressed(), c.confirm > 0);
        EXPECT_FALSE(input.PointerPressed());
        input.BeginFrame();
        EXPECT_FALSE(input.PausePressed() || input.ConfirmPressed() || input.BackPressed());
    }
    events.ClearHappenings();
    EXPECT_EQ(events.pausePresses + events.confirmPresses, 0) << "clearing forgets the keys";
}

// A window without focus may not receive the release, so the loss itself has to end the press. The
// focusLost flag records the change, while hasFocus holds the lasting state.
TEST_F(TranslatorTest, LosingFocusReleasesAHeldPointer) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 50));
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    ASSERT_EQ(events.pointer.size(), 2u);
    EXPECT_EQ(events.pointer[1].kind, Kind::UP);
    EXPECT_FALSE(events.pointerHeld);
    EXPECT_TRUE(events.focusLost);
    EXPECT_FALSE(events.hasFocus);
    // The release that follows is not a second UP.
    Feed(MouseButton(SDL_MOUSEBUTTONUP, 50, 50));
    EXPECT_EQ(events.pointer.size(), 2u);
    Feed(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(events.focusGained);
    EXPECT_TRUE(events.hasFocus);
}

TEST_F(TranslatorTest, QuitAndCloseRequestQuit) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Feed(quit);
    EXPECT_TRUE(events.quit);
    // Cleared in between, so the second expectation can be met only by the window's close event.
    events.ClearHappenings();
    EXPECT_FALSE(events.quit);
    Feed(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(events.quit);
}

// The press at (10, 10) stays held at (20, 2339 - 20) after clearing, so a drag can go on across
// frames while its old events are gone.
TEST_F(TranslatorTest, ClearingHappeningsKeepsThePointerState) {
    Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    Feed(Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE));
    events.ClearHappenings();
    EXPECT_TRUE(events.pointer.empty());
    EXPECT_EQ(events.backPresses, 0);
    EXPECT_TRUE(events.pointerHeld);
    EXPECT_EQ(events.pointerPosition, glm::vec2(20, 2319));
}

}  // namespace
}  // namespace engine
