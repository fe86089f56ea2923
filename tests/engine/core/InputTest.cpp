#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

using namespace engine;

namespace {

TEST(InputTest, PressAndReleaseInOneFrameBothShowAndHeldFollows) {
    Input input;
    input.Feed({InputEventKind::DOWN, {10, 20}});
    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleased());
    input.Feed({InputEventKind::MOVE, {30, 40}});
    input.BeginFrame();
    EXPECT_FALSE(input.PointerPressed()) << "pressed is for one frame only";
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(30, 40));
    input.Feed({InputEventKind::UP, {31, 41}});
    input.Feed({InputEventKind::DOWN, {5, 5}});
    input.Feed({InputEventKind::UP, {6, 6}});
    input.BeginFrame();
    EXPECT_TRUE(input.PointerPressed());
    EXPECT_TRUE(input.PointerReleased());
    EXPECT_FALSE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), glm::vec2(6, 6));
    input.Feed({InputEventKind::BACK, {}});
    input.BeginFrame();
    EXPECT_TRUE(input.BackPressed());
    input.BeginFrame();
    EXPECT_FALSE(input.BackPressed());
}

TEST(InputScriptTest, BadLinesAreSkippedWithTheirNumberAndEventsFeedWhenDue) {
    LogCapture capture;
    InputScript script;
    script.Parse(
        "# aim and fire\n"
        "0.5 down 100 200\n"
        "0.75 move 120 260  # drag\n"
        "oops\n"
        "1.0 up 120\n"
        "1.0 wiggle 1 2\n"
        "1.25 up 120 260\n"
        "2 back\n",
        "aim.txt");
    EXPECT_EQ(script.Entries().size(), 4u);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:4:"), 1);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:5:"), 1);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:6:"), 1);

    Engine engine;  // 1/60 s per frame
    engine.AddHook(Engine::Phase::FRAME_BEGIN,
                   [&] { script.FeedDue(engine.GetTime().unscaledTime, engine.GetInput()); });
    int pressedFrame = -1;
    int releasedFrame = -1;
    int backFrame = -1;
    for (int frame = 1; frame <= 130; ++frame) {
        engine.Frame();
        if (engine.GetInput().PointerPressed()) pressedFrame = frame;
        if (engine.GetInput().PointerReleased()) releasedFrame = frame;
        if (engine.GetInput().BackPressed()) backFrame = frame;
    }
    EXPECT_EQ(pressedFrame, 30);
    EXPECT_EQ(releasedFrame, 75);
    EXPECT_EQ(backFrame, 120);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(engine.GetInput().PointerPosition(), glm::vec2(120, 260));
}

TEST(InputScriptTest, MissingFileIsAWarning) {
    LogCapture capture;
    InputScript script;
    EXPECT_FALSE(script.LoadFile("/nonexistent/input.txt"));
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "input script"), 1);
}

TEST(EngineTimeTest, GameDeltaClampedAndFixedStepsFollowGameTime) {
    struct Jumpy : Clock {
        double t = 0;
        double NextFrameTime() override { return t += 1.0; }  // a one-second hitch every frame
    };
    Engine engine(std::make_unique<Jumpy>());
    engine.Frame();
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDeltaTime, 1.0f);
    EXPECT_FLOAT_EQ(engine.GetTime().deltaTime, 1.0f / 3.0f) << "game delta is clamped to 1/3 s";
    EXPECT_EQ(engine.GetTime().fixedStepCount, 16u) << "1/3 s of game time holds 16 whole fixed steps";
    Time::SetTimeScale(0.0f);
    engine.Frame();
    EXPECT_EQ(engine.GetTime().fixedStepCount, 16u) << "no fixed steps at time scale 0";
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetTimeScale(1.0f);
}

}  // namespace
