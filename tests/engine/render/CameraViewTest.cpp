/*
 * Checks the camera's mapping between world points and pixels in both directions. Most tests start
 * from the same unrotated camera, then turn or move it, and compare projected points with
 * positions worked out by hand or send a pixel out and back again. Pixels count from the bottom
 * left, and depth is the distance along the camera's forward axis, not the straight distance to
 * the eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/CameraView.h"

namespace engine {
namespace {

constexpr float W = 540.0f;
constexpr float H = 1080.0f;

// A camera at the origin looking down +z with a 60 degree vertical field of view and the screen's
// aspect; at depth 10 the visible half-height is 10 tan 30 and the half-width half of that.
CameraView StraightCamera() {
    CameraView camera;
    camera.fieldOfView = 60.0f;
    camera.aspect = W / H;
    camera.nearClip = 0.5f;
    camera.farClip = 500.0f;
    return camera;
}

// With tan 30 about 0.577 this is about 5.77, and the half-width, at an aspect of 0.5, about 2.89.
const float HALF_H = 10.0f * std::tan(glm::radians(30.0f));
const float HALF_W = HALF_H * (W / H);

struct ProjectionCase {
    const char* name;
    glm::vec3 world;
    float x, y, depth;
    bool behind;
};

class WorldToScreenTable : public ::testing::TestWithParam<ProjectionCase> {};

TEST_P(WorldToScreenTable, ProjectsToPixelsFromTheBottomLeft) {
    const ProjectionCase& c = GetParam();
    ScreenPoint p = StraightCamera().WorldToScreenPoint(c.world, W, H);
    EXPECT_NEAR(p.x, c.x, 0.05f);
    EXPECT_NEAR(p.y, c.y, 0.05f);
    EXPECT_NEAR(p.depth, c.depth, 1e-3f);
    EXPECT_EQ(p.behind, c.behind);
}

// The corner rows fix the scale and the direction of both axes. At depth 20 the visible area
// doubles, so the same point sits halfway to the corner: 270 + 135 = 405, which is 0.75 of 540.
// Points behind the camera are still projected, with a negative depth and the flag set.
INSTANTIATE_TEST_SUITE_P(
    StraightCamera, WorldToScreenTable,
    ::testing::Values(ProjectionCase{"centre", {0, 0, 10}, W / 2, H / 2, 10, false},
                      ProjectionCase{"top_right", {HALF_W, HALF_H, 10}, W, H, 10, false},
                      ProjectionCase{"bottom_left", {-HALF_W, -HALF_H, 10}, 0, 0, 10, false},
                      ProjectionCase{"top_left", {-HALF_W, HALF_H, 10}, 0, H, 10, false},
                      ProjectionCase{"right_of_centre_is_plus_x", {HALF_W / 2, 0, 10}, W * 0.75f, H / 2, 10, false},
                      ProjectionCase{"twice_as_far_half_as_off", {HALF_W, HALF_H, 20}, W * 0.75f, H * 0.75f, 20, false},
                      ProjectionCase{"behind_is_flagged", {0, 0, -5}, W / 2, H / 2, -5, true},
                      // Behind the eye the image mirrors, as with any pinhole.
                      ProjectionCase{"behind_mirrors", {HALF_W, 0, -10}, 0, H / 2, -10, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraViewTest, YawTurnsForwardTowardPlusX) {
    CameraView camera = StraightCamera();
    // A quarter turn about +y carries +z onto +x, so a point 10 along x must land in the middle at
    // depth 10.
    camera.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_NEAR(camera.Forward().x, 1.0f, 1e-5f);
    ScreenPoint ahead = camera.WorldToScreenPoint({10, 0, 0}, W, H);
    EXPECT_NEAR(ahead.x, W / 2, 0.05f);
    EXPECT_NEAR(ahead.depth, 10.0f, 1e-3f);
    // Facing +x in a left-handed world, -z is on the right.
    EXPECT_GT(camera.WorldToScreenPoint({10, 0, -3}, W, H).x, W / 2);
}

TEST(CameraViewTest, PitchedAndMovedCameraCentresWhatItLooksAt) {
    CameraView camera = StraightCamera();
    camera.position = {3, 10, -4};
    camera.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));  // positive x looks down
    // Sine 0.5 and cosine 0.866 over 12 units give an offset of (0, -6, 10.39), so the target is
    // about (3, 4, 6.39).
    glm::vec3 target =
        camera.position + glm::vec3(0, -std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f))) * 12.0f;
    ScreenPoint p = camera.WorldToScreenPoint(target, W, H);
    EXPECT_NEAR(p.x, W / 2, 0.05f);
    EXPECT_NEAR(p.y, H / 2, 0.05f);
    EXPECT_NEAR(p.depth, 12.0f, 1e-3f);
    EXPECT_GT(camera.WorldToScreenPoint(target + glm::vec3(0, 1, 0), W, H).y, H / 2);
}

TEST(CameraViewTest, RayThroughPixelHitsWhatProjectsThere) {
    CameraView camera = StraightCamera();
    camera.position = {-2, 5, 1};
    // The right-hand factor applies first: the yaw of -35 degrees, then the pitch of 20 about the
    // world's x axis. The mixed rotation leaves no axis aligned with the world.
    camera.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0)) *
                      glm::angleAxis(glm::radians(-35.0f), glm::vec3(0, 1, 0));
    for (glm::vec2 pixel : {glm::vec2(W / 2, H / 2), glm::vec2(0, 0), glm::vec2(W, H), glm::vec2(100, 900)}) {
        Ray ray = camera.ScreenPointToRay(pixel, W, H);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Rays start on the near plane, not at the eye, so every origin has depth 0.5.
        EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin, W, H).depth, camera.nearClip, 1e-3f);
        // Any distance along the ray must project back to the same pixel; a wrong direction would
        // drift further off as the distance grows.
        for (float distance : {1.0f, 25.0f, 200.0f}) {
            ScreenPoint back = camera.WorldToScreenPoint(ray.GetPoint(distance), W, H);
            EXPECT_NEAR(back.x, pixel.x, 0.1f) << "distance " << distance;
            EXPECT_NEAR(back.y, pixel.y, 0.1f) << "distance " << distance;
            EXPECT_FALSE(back.behind);
        }
    }
    Ray centre = camera.ScreenPointToRay({W / 2, H / 2}, W, H);
    EXPECT_NEAR(glm::dot(centre.direction, camera.Forward()), 1.0f, 1e-5f);
}

TEST(CameraViewTest, ScreenToWorldUndoesWorldToScreen) {
    CameraView camera = StraightCamera();
    camera.position = {4, 2, -7};
    camera.rotation = glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0));
    // The last point shares the camera's z and is in front only because of the yaw: 26 units along
    // x times sine 50 give a depth of about 19.9.
    for (glm::vec3 world : {glm::vec3(10, 0, 3), glm::vec3(4, 8, 20), glm::vec3(30, -5, -7)}) {
        ScreenPoint p = camera.WorldToScreenPoint(world, W, H);
        ASSERT_FALSE(p.behind);
        // The projected depth goes back in with the pixel, since a pixel alone names a whole ray
        // and not one point.
        glm::vec3 back = camera.ScreenToWorldPoint(p, W, H);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
    }
}

TEST(CameraViewTest, PointOnTheCameraPlaneStaysFinite) {
    // Depth is 0 here, where a plain perspective divide would divide by zero. The result must stay
    // finite, and the plane itself counts as behind.
    ScreenPoint p = StraightCamera().WorldToScreenPoint({1, 1, 0}, W, H);
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
    EXPECT_TRUE(p.behind);
}

}  // namespace
}  // namespace engine
