#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/FramePacer.h"

namespace engine {
namespace {

constexpr double PERIOD = 1.0 / 60.0;

TEST(FramePacerTest, SleepsOutTheRestOfEachFrame) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(60);
    EXPECT_DOUBLE_EQ(pacer.EndFrame(10.0), 0.0);
    EXPECT_NEAR(pacer.EndFrame(10.005), PERIOD - 0.005, 1e-9);
    // The schedule is kept from frame ends, not from when the sleep returned.
    EXPECT_NEAR(pacer.EndFrame(10.0 + PERIOD + 0.002), PERIOD - 0.002, 1e-9);
}

TEST(FramePacerTest, ASlightlyLateFrameKeepsTheScheduleAndALongStallResetsIt) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    double period = 1.0 / 30.0;
    pacer.EndFrame(0.0);
    EXPECT_DOUBLE_EQ(pacer.EndFrame(period + 0.01), 0.0);          // 10 ms late
    EXPECT_NEAR(pacer.EndFrame(2 * period - 0.005), 0.005, 1e-9);  // back on the original schedule
    EXPECT_DOUBLE_EQ(pacer.EndFrame(5.0), 0.0);                    // a long stall
    EXPECT_NEAR(pacer.EndFrame(5.0 + 0.01), period - 0.01, 1e-9);  // no burst of catch-up frames
}

TEST(FramePacerTest, NoTargetMeansNoSleep) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(0);
    pacer.EndFrame(0.0);
    EXPECT_DOUBLE_EQ(pacer.EndFrame(0.001), 0.0);
    pacer.SetTargetFrameRate(-1);
    EXPECT_DOUBLE_EQ(pacer.EndFrame(0.002), 0.0);
}

// A run of frames on a simulated clock, as SdlBackend::Present orders them: the frame's work, the
// swap (which waits for the next refresh when vsync waits), then the pacer's sleep.
struct PacedRun {
    double seconds = 0.0;
    double longestFrame = 0.0;
    int frames = 0;
    int sleeps = 0;

    double FramesPerSecond() const { return frames / seconds; }
};

PacedRun RunFrames(FramePacer& pacer, int frames, double work, double refreshHz = 0.0, bool reapplyRate = false) {
    PacedRun run;
    double t = 0.0;
    double frameStart = 0.0;
    for (int i = 0; i < frames; ++i) {
        if (reapplyRate) pacer.SetTargetFrameRate(pacer.TargetFrameRate());
        t += work;
        if (refreshHz > 0.0) t = std::ceil(t * refreshHz - 1e-9) / refreshHz;
        const double sleep = pacer.EndFrame(t);
        run.sleeps += sleep > 0.0;
        t += sleep;
        if (i > 0) run.longestFrame = std::max(run.longestFrame, t - frameStart);
        frameStart = t;
    }
    run.seconds = t;
    run.frames = frames;
    return run;
}

TEST(FramePacerTest, ApplyingTheSameRateEveryFrameKeepsThePace) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(60);
    const PacedRun run = RunFrames(pacer, 600, 0.001, 0.0, true);
    EXPECT_NEAR(run.FramesPerSecond(), 60.0, 0.5) << "a frame that takes 1 ms must still last 1/60 s";
    pacer.SetTargetFrameRate(30);
    EXPECT_NEAR(RunFrames(pacer, 300, 0.001, 0.0, true).FramesPerSecond(), 30.0, 0.5) << "a new rate takes over";
}

TEST(FramePacerTest, VsyncAtTheTargetRateIsFollowedWithoutSleepOrMissedRefresh) {
    // Displays whose refresh is a little off the nominal rate, as real panels are: the pacer must not
    // fight the display's clock into a skipped refresh every few seconds.
    for (double refresh : {59.94, 60.0, 60.05}) {
        FramePacer pacer;
        pacer.SetVsync(true);
        pacer.SetTargetFrameRate(60);
        const PacedRun run = RunFrames(pacer, 3000, 0.004, refresh);
        EXPECT_NEAR(run.FramesPerSecond(), refresh, 0.05) << refresh << " Hz";
        EXPECT_LT(run.longestFrame, 1.5 / refresh) << refresh << " Hz: a refresh was missed";
        EXPECT_EQ(run.sleeps, 0) << refresh << " Hz";
    }
}

TEST(FramePacerTest, VsyncThatDoesNotHoldTheTargetIsSleptOut) {
    struct Case {
        const char* what;
        double refreshHz;  // 0: the swap returns at once although vsync was granted
        int target;
        double expected;
    };
    const Case cases[] = {
        {"swap that never waits", 0.0, 60, 60.0},
        {"120 Hz panel, 60 fps target", 120.0, 60, 60.0},
        {"60 Hz panel, 30 fps target", 60.0, 30, 30.0},
        {"50 Hz panel, 60 fps target", 50.0, 60, 50.0},
    };
    for (const Case& c : cases) {
        FramePacer pacer;
        pacer.SetVsync(true);
        pacer.SetTargetFrameRate(c.target);
        EXPECT_NEAR(RunFrames(pacer, 1200, 0.002, c.refreshHz).FramesPerSecond(), c.expected, 0.5) << c.what;
    }
}

}  // namespace
}  // namespace engine
