#include <gtest/gtest.h>

#include "engine/render/FillMeter.h"

using engine::FillMeter;

namespace {

// Per screen pixel, frame by frame: the busiest frame is the one with the most fragments for its
// screen (a smaller screen shading fewer fragments can be the busier), the mean is over frames.
TEST(FillMeter, BusiestFrameAndMeanArePerScreenPixel) {
    FillMeter fill;
    EXPECT_EQ(fill.Summary(), "fill: not measured (no samples query on this device)");
    fill.Add(1, 1000, 1000);  // 1.0
    fill.Add(2, 3000, 1000);  // 3.0
    fill.Add(3, 2000, 500);   // 4.0: fewer fragments, smaller screen
    fill.Add(4, 500, 0);      // no screen: not counted
    fill.Add(5, 0, 1000);     // 0.0
    EXPECT_EQ(fill.Frames(), 4u);
    EXPECT_EQ(fill.BusiestFrame(), 3u);
    EXPECT_DOUBLE_EQ(fill.Busiest(), 4.0);
    EXPECT_DOUBLE_EQ(fill.Mean(), 2.0);
    EXPECT_EQ(fill.Summary(), "fill: busiest frame 3 4.00 fragments per screen pixel, mean 2.00 over 4 frames");
}

}  // namespace
