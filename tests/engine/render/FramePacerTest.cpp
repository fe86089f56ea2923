#include <gtest/gtest.h>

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

}  // namespace
}  // namespace engine
