/*
 * Checks how the renderer settles its drawing size from an output size and an asked-for
 * resolution. Each case configures a fresh renderer and compares what it reports, first against a
 * table of requests for one output, then for an output set alone.
 */
#include <gtest/gtest.h>

#include "engine/render/gl/GlRenderer.h"

namespace engine {
namespace {

// Sizes need no context: the renderer is only configured here, never initialised.
struct ResolutionCase {
    const char* name;
    glm::ivec2 asked;
    // What RenderResolution() must give for an output of 540 x 1170.
    glm::ivec2 drawn;
};

class RenderResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(RenderResolution, IsAtMostTheOutputAndZeroMeansTheOutput) {
    GlRenderer renderer;
    renderer.SetOutputSize({540, 1170});
    renderer.SetRenderResolution(GetParam().asked);
    EXPECT_EQ(renderer.RenderResolution(), GetParam().drawn);
}

// Each side is limited by itself, so {270, 2000} becomes {270, 1170} and the aspect ratio is not
// kept. One negative side drops the whole request: {-5, 100} gives the full output, not {540,
// 100}.
INSTANTIATE_TEST_SUITE_P(Cases, RenderResolution,
                         ::testing::Values(ResolutionCase{"unset", {0, 0}, {540, 1170}},
                                           ResolutionCase{"three_quarters", {405, 877}, {405, 877}},
                                           ResolutionCase{"larger_than_the_window", {1080, 2340}, {540, 1170}},
                                           ResolutionCase{"one_side_too_large", {270, 2000}, {270, 1170}},
                                           ResolutionCase{"negative", {-5, 100}, {540, 1170}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GlRendererTest, FollowsTheOutputWhenNoResolutionIsSet) {
    GlRenderer renderer;
    renderer.SetOutputSize({800, 600});
    EXPECT_EQ(renderer.RenderResolution(), glm::ivec2(800, 600));
    // Each side is raised to at least 1, whether it comes in as zero or negative.
    renderer.SetOutputSize({0, -3});
    EXPECT_EQ(renderer.OutputSize(), glm::ivec2(1, 1)) << "a minimised window must not give a zero viewport";
}

}  // namespace
}  // namespace engine
