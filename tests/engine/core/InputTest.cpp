/*
 * Tests how fed input events become per-frame state, how timed scripts feed them, and how engine
 * time follows the clock. Events enter through Input::Feed and show in the pressed, held, released
 * and position queries after the next BeginFrame, which also clears the one-frame flags.
 * InputScript parses text into timed entries, and FeedDue passes those that have come due to an
 * Input, directly or from an engine hook. File loading is tried on a pipe, a device, a directory
 * and files beyond the size and line caps, with LogCapture counting the warnings.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/input/InputScript.h"

using namespace engine;

namespace {

constexpr auto DOWN = InputEventKind::DOWN;
constexpr auto MOVE = InputEventKind::MOVE;
constexpr auto UP = InputEventKind::UP;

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
    // The pointer starts this frame held, then goes up, down and up again. Both flags must show,
    // while held and position follow the last event.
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
        "2 back\n"
        "2.25 pause\n"
        "2.5 confirm 7 7\n",
        "aim.txt");
    EXPECT_EQ(script.Entries().size(), 6u);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:4:"), 1);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:5:"), 1);
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "aim.txt:6:"), 1);

    Engine engine;  // 1/60 s per frame
    const Screen screen;
    engine.AddHook(Engine::Phase::FRAME_BEGIN,
                   [&] { script.FeedDue(engine.GetTime().unscaledTime, engine.GetInput(), screen); });
    // -1 means not seen. The loop overwrites the number whenever the flag is set, so a flag that
    // lasted two frames would show here as a frame too late.
    int pressedFrame = -1;
    int releasedFrame = -1;
    int backFrame = -1;
    int pauseFrame = -1;
    int confirmFrame = -1;
    for (int frame = 1; frame <= 160; ++frame) {
        engine.Frame();
        if (engine.GetInput().PointerPressed()) pressedFrame = frame;
        if (engine.GetInput().PointerReleased()) releasedFrame = frame;
        if (engine.GetInput().BackPressed()) backFrame = frame;
        if (engine.GetInput().PausePressed()) pauseFrame = frame;
        if (engine.GetInput().ConfirmPressed()) confirmFrame = frame;
    }
    // Time in seconds times 60: 0.5 s falls on frame 30, 1.25 s on 75, 2.5 s on 150. The loop's
    // 160 frames run past the last entry.
    EXPECT_EQ(pressedFrame, 30);
    EXPECT_EQ(releasedFrame, 75);
    EXPECT_EQ(backFrame, 120);
    EXPECT_EQ(pauseFrame, 135);
    EXPECT_EQ(confirmFrame, 150) << "a key line ignores what follows its word";
    EXPECT_TRUE(script.Finished());
    // Left by the up at 1.25 s; the 7 7 after confirm must not move the pointer.
    EXPECT_EQ(engine.GetInput().PointerPosition(), glm::vec2(120, 260));
}

TEST(InputTest, EveryPointerEventOfAFrameIsKeptInOrderForOneFrame) {
    Input input;
    input.Feed({DOWN, {1, 1}});
    input.BeginFrame();
    input.Feed({UP, {2, 2}});
    input.Feed({DOWN, {3, 3}});
    input.Feed({InputEventKind::BACK, {}});
    input.Feed({MOVE, {4, 4}});
    input.Feed({UP, {5, 5}});
    input.BeginFrame();
    std::vector<InputEventKind> kinds;
    std::vector<float> xs;
    for (const InputEvent& e : input.PointerEvents()) {
        kinds.push_back(e.kind);
        xs.push_back(e.position.x);
    }
    EXPECT_EQ(kinds, (std::vector<InputEventKind>{UP, DOWN, MOVE, UP})) << "back is not a pointer event";
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 4, 5}));
    input.BeginFrame();
    EXPECT_TRUE(input.PointerEvents().empty());
}

// A first finger (id 1) is held at (10, 10); a second finger (id 2) goes down, moves and lifts,
// then the first moves on. Extra fingers come from the backend marked not primary.
struct MultiTouchCase {
    const char* name;
    bool multiTouch;
    // The first finger counts in both modes; the second adds one only when the switch is on.
    int touchesWhileBothDown;
};

class MultiTouchSwitch : public ::testing::TestWithParam<MultiTouchCase> {};

TEST_P(MultiTouchSwitch, ASecondFingerNeverMovesOrReleasesThePointer) {
    Input input;
    input.SetMultiTouchEnabled(GetParam().multiTouch);
    input.Feed({DOWN, {10, 10}, 1, true});
    // A frame of its own lets the first finger's press pass, so a press seen after the next
    // BeginFrame could only be the second's.
    input.BeginFrame();
    input.Feed({DOWN, {500, 500}, 2, false});
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), GetParam().touchesWhileBothDown);
    EXPECT_FALSE(input.PointerPressed()) << "the second finger is not a new press";
    input.Feed({MOVE, {600, 600}, 2, false});
    input.Feed({UP, {600, 600}, 2, false});
    input.BeginFrame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_FALSE(input.PointerReleased()) << "the second finger's lift is not the pointer's";
    EXPECT_EQ(input.PointerPosition(), glm::vec2(10, 10));
    EXPECT_TRUE(input.PointerEvents().empty()) << "the UI sees nothing of the second finger";
    EXPECT_EQ(input.TouchCount(), 1);
    input.Feed({MOVE, {20, 30}, 1, true});
    input.BeginFrame();
    EXPECT_EQ(input.PointerPosition(), glm::vec2(20, 30));
}

INSTANTIATE_TEST_SUITE_P(Switch, MultiTouchSwitch,
                         ::testing::Values(MultiTouchCase{"off_ignores_it", false, 1},
                                           MultiTouchCase{"on_counts_it_as_a_touch", true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputTest, SwitchingMultiTouchOffForgetsExtraFingersAlreadyDown) {
    Input input;
    input.Feed({DOWN, {1, 1}, 1, true});
    input.Feed({DOWN, {2, 2}, 2, false});
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 2);
    // Takes effect at once: the count is read again without a BeginFrame between.
    input.SetMultiTouchEnabled(false);
    EXPECT_EQ(input.TouchCount(), 1);
    // The forgotten finger still lifts later; that must not take the count from 1 to 0.
    input.Feed({UP, {2, 2}, 2, false});
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 1);
}

// Script positions are window pixels; game code and the UI read render pixels, which the frame-rate
// optimiser may lower: the script converts as window events do.
TEST(InputScriptTest, PositionsFollowTheRenderResolution) {
    struct Case {
        int width, height;
        glm::vec2 expected;
    };
    // The display stays 1080 wide while the render size changes: at 540 the positions halve, at
    // 720 they shrink to two thirds, 300 to 200 and 600 to 400.
    for (const Case& c : {Case{1080, 1920, {300, 600}}, Case{540, 960, {150, 300}}, Case{720, 1280, {200, 400}}}) {
        Screen screen;
        screen.SetDisplaySize(1080, 1920);
        screen.SetResolution(c.width, c.height, true);
        InputScript script;
        script.Parse("0 down 300 600\n");
        Input input;
        script.FeedDue(0.0, input, screen);
        input.BeginFrame();
        EXPECT_EQ(input.PointerPosition(), c.expected) << c.width << "x" << c.height;
    }
}

// Gives a test its own temporary directory and removes it with its contents afterwards, so files
// of the same name in parallel runs don't meet.
class InputScriptFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string; `dir` is set
        // only once that has worked.
        std::string pattern = (std::filesystem::temp_directory_path() / "salvo-input-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Repeats `line` as it is, so it must bring its own newline. Binary mode keeps the byte count
    // exact, and the stream closes on return, before the file is loaded.
    std::filesystem::path Write(const std::string& name, std::size_t lines, const std::string& line) {
        const std::filesystem::path file = dir / name;
        std::ofstream out(file, std::ios::binary);
        for (std::size_t i = 0; i < lines; ++i) out << line;
        return file;
    }

    std::filesystem::path dir;
};

TEST_F(InputScriptFileTest, AnythingButARegularFileIsRefusedWithoutReading) {
    const std::filesystem::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO with no writer would block an ordinary open for ever; /dev/zero would never end.
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), dir.string()}) {
        LogCapture log;
        InputScript script;
        EXPECT_FALSE(script.LoadFile(path)) << path;
        EXPECT_EQ(log.Count(LogLevel::WARNING, "not a regular file"), 1) << path << ": " << log.All();
        EXPECT_TRUE(script.Entries().empty());
    }
}

TEST_F(InputScriptFileTest, ReadingStopsAtTheSizeCapOnAWholeLineAndSaysSo) {
    // Long lines are meant to reach the byte cap before the line cap, so only the size warning is
    // expected.
    const std::string line = "0.5 move 1 2 #" + std::string(985, 'x') + "\n";  // 1000 bytes
    const std::size_t lines = InputScript::MAX_BYTES / line.size() + 50;
    LogCapture log;
    InputScript script;
    EXPECT_TRUE(script.LoadFile(Write("big.txt", lines, line).string()));
    // Whole lines that fit, by integer division. A line cut inside its comment would parse as one
    // entry too many; cut before the second coordinate it would add a warning.
    EXPECT_EQ(script.Entries().size(), InputScript::MAX_BYTES / line.size());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "larger than"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << "no half line is parsed: " << log.All();
}

TEST_F(InputScriptFileTest, ReadingStopsAtTheLineCapAndSaysSo) {
    LogCapture log;
    InputScript script;
    EXPECT_TRUE(script.LoadFile(Write("long.txt", InputScript::MAX_LINES + 10, "1 back\n").string()));
    EXPECT_EQ(script.Entries().size(), InputScript::MAX_LINES);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "more than"), 1) << log.All();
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
        // Returns the running total, 1, 2, 3 and so on, not the step.
        double NextFrameTime() override { return t += 1.0; }  // a one-second hitch every frame
    };
    Engine engine(std::make_unique<Jumpy>());
    engine.Frame();
    EXPECT_FLOAT_EQ(engine.GetTime().unscaledDeltaTime, 1.0f);
    EXPECT_FLOAT_EQ(engine.GetTime().deltaTime, 1.0f / 3.0f) << "game delta is clamped to 1/3 s";
    EXPECT_EQ(engine.GetTime().fixedStepCount, 16u) << "1/3 s of game time holds 16 whole fixed steps";
    Time::SetTimeScale(0.0f);
    engine.Frame();
    // The count runs on over frames, so an unchanged 16 means this frame added none.
    EXPECT_EQ(engine.GetTime().fixedStepCount, 16u) << "no fixed steps at time scale 0";
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    // The time scale is set through static calls, not on this engine, so it is put back to 1 for
    // tests that run later in the process. The checks above are EXPECTs, so a failed one still
    // lets this line run.
    Time::SetTimeScale(1.0f);
}

}  // namespace
