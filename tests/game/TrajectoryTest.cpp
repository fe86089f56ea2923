/*
 * Checks the ballistic maths and the line drawn from it. Solve turns a launch point, an aim point
 * and a multiplier into speed, elevation, heading and flight time; PointAt gives the position at a
 * moment, and the tests feed the solved time back into it to see whether the shot arrives. The
 * lower-level steps, which are the apex height, the roots of the height equation and the
 * fixed-elevation path, are tested separately. DrawPath is compared with PointAt at the expected
 * sample times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/scene/LineRenderer.h"
#include "game/battle/Trajectory.h"

using namespace game;

namespace {

// Gravity is passed as a negative acceleration along y, which is why formulas below that need a
// positive value use -2 * G.
constexpr float G = -9.81f;
constexpr float PI = 3.14159265f;

// The highest point of the parabola above its launch point.
float ApexOf(const BallisticSolution& shot) {
    float vy = shot.v0 * std::sin(shot.angle);
    return vy * vy / (-2.0f * G);
}

struct AimCase {
    const char* name;
    glm::vec3 launch;
    glm::vec3 aim;
    float angleMultiplier;
};

// The aims vary in height difference, heading and multiplier; each has some horizontal distance,
// as the vertical shot has a test of its own.
const AimCase AIMS[] = {
    {"level, ahead", {0, 1, 0}, {0, 1, 30}, 2.0f},
    {"below the launch point", {0, 3, 0}, {10, 0.2f, 20}, 1.5f},
    {"far below, flat multiplier", {0, 12, 0}, {-5, 0, 8}, 6.0f},
    {"above the launch point", {2, 0, 0}, {2, 4, 10}, 1.0f},
    {"behind and to the side", {0, 1, 0}, {-12, 0.2f, -3}, 3.0f},
    {"large multiplier (apex floor)", {0, 5, 0}, {0, 0, 40}, 1000.0f},
};

}  // namespace

TEST(TrajectoryTest, SolutionPassesThroughTheAimPointOnTheWayDownWithItsApex) {
    for (const AimCase& c : AIMS) {
        SCOPED_TRACE(c.name);
        BallisticSolution shot = Trajectory::Solve(c.launch, c.aim, c.angleMultiplier, G);
        glm::vec3 d = c.aim - c.launch;
        float dist = std::hypot(d.x, d.z);
        EXPECT_GT(shot.time, 0.0f);
        EXPECT_NEAR(glm::length(shot.direction), 1.0f, 1e-5f);
        // A tolerance of zero asks for an exactly level direction: the elevation is carried by the
        // angle alone, so any y here would count it twice.
        EXPECT_NEAR(shot.direction.y, 0.0f, 0.0f);
        glm::vec3 landing = Trajectory::PointAt(c.launch, shot, shot.time, G);
        // The allowed error grows with distance, because rounding in speed and time does too:
        // 0.031 for the aim 30 units away.
        EXPECT_NEAR(glm::length(landing - c.aim), 0.0f, 1e-3f * (1.0f + dist));
        EXPECT_NEAR(ApexOf(shot), Trajectory::ApexHeight(dist, d.y, c.angleMultiplier), 1e-3f * (1.0f + dist));
        // On the way down: the height still falls at the aim point.
        float vyAtAim = shot.v0 * std::sin(shot.angle) + G * shot.time;
        EXPECT_LE(vyAtAim, 0.0f);
    }
}

// Flight time solves 0.5 * G * t * t + vy * t - y = 0. The product of the roots is -2 * y / G, so
// a target below the launch point gives roots of opposite sign, while one above gives two positive
// roots, the smaller on the climb and the larger on the descent.
TEST(TrajectoryTest, LargerRootIsTakenAndBelowTheLaunchPointTheOtherRootIsNegative) {
    struct RootCase {
        float y;
        bool otherNegative;
    };
    const RootCase cases[] = {{-3.0f, true}, {-0.5f, true}, {0.5f, false}, {2.0f, false}};
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.y);
        float h = Trajectory::ApexHeight(10.0f, c.y, 2.0f);
        float vy = std::sqrt(-2.0f * G * h);
        float plus = Trajectory::QuadraticEquation(0.5f * G, vy, -c.y, 1.0f);
        float minus = Trajectory::QuadraticEquation(0.5f * G, vy, -c.y, -1.0f);
        float v0 = 0, angle = 0, time = 0;
        Trajectory::CalculatePathWithHeight({10.0f, c.y, 0.0f}, h, v0, angle, time, G);
        // Takes the maximum instead of naming a root: the leading coefficient is negative, so in
        // the quadratic formula the minus sign is the one that yields the larger time.
        EXPECT_FLOAT_EQ(time, std::max(plus, minus));
        EXPECT_EQ(std::min(plus, minus) < 0.0f, c.otherNegative);
    }
}

// With no horizontal distance there is no heading to normalise, so the direction must be exactly
// zero and not NaN. The sine of the angle is then 1, so v0 equals the vertical speed needed to
// reach the apex.
TEST(TrajectoryTest, ZeroHorizontalDistanceFiresStraightUpAndComesDownOnTheMuzzle) {
    for (float dy : {0.0f, -2.0f, 3.0f}) {
        SCOPED_TRACE(dy);
        glm::vec3 launch{4.0f, 2.0f, -1.0f};
        BallisticSolution shot = Trajectory::Solve(launch, launch + glm::vec3(0.0f, dy, 0.0f), 2.0f, G);
        EXPECT_FLOAT_EQ(shot.angle, PI / 2.0f);
        EXPECT_FLOAT_EQ(shot.v0, std::sqrt(-2.0f * G * Trajectory::ApexHeight(0.0f, dy, 2.0f)));
        EXPECT_EQ(shot.direction, glm::vec3(0.0f));
        glm::vec3 landing = Trajectory::PointAt(launch, shot, shot.time, G);
        EXPECT_FLOAT_EQ(landing.x, launch.x);
        EXPECT_FLOAT_EQ(landing.z, launch.z);
        EXPECT_NEAR(landing.y, launch.y + dy, 1e-4f);
    }
}

TEST(TrajectoryTest, FixedElevationShotReachesItsTarget) {
    struct FixedCase {
        glm::vec3 target;
        float angle;
    };
    const FixedCase cases[] = {{{20, 0, 0}, PI / 4}, {{15, -3, 0}, PI / 6}, {{8, 2, 0}, PI / 3}};
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.angle);
        float v0 = 0, time = 0;
        Trajectory::CalculatePath(c.target, c.angle, v0, time, G);
        glm::vec3 p = Trajectory::PointAt({0, 0, 0}, {1, 0, 0}, v0, c.angle, time, G);
        EXPECT_NEAR(p.x, c.target.x, 1e-3f);
        EXPECT_NEAR(p.y, c.target.y, 1e-3f);
    }
}

// The number of points is time / step rounded up, plus one: 1.0 / 0.3 = 3.33 becomes 4, plus 1 is
// 5. An exact multiple such as 0.25 gets no doubled end point, a zero flight time gives a single
// point, and steps of 0, -1 and 0.005 all behave as 0.01.
TEST(TrajectoryTest, PathSamplesByStepWithALastPointAtTheFlightTime) {
    struct PathCase {
        float time;
        float step;
        std::vector<float> samples;  // the trajectory times of the points, the last included
    };
    const PathCase cases[] = {
        {1.0f, 0.3f, {0.0f, 0.3f, 0.6f, 0.9f, 1.0f}},          {1.0f, 0.25f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {0.035f, 0.0f, {0.0f, 0.01f, 0.02f, 0.03f, 0.035f}},   {0.035f, -1.0f, {0.0f, 0.01f, 0.02f, 0.03f, 0.035f}},
        {0.035f, 0.005f, {0.0f, 0.01f, 0.02f, 0.03f, 0.035f}}, {0.0f, 0.1f, {0.0f}},
    };
    glm::vec3 launch{1, 2, 3}, direction = glm::normalize(glm::vec3(1, 0, 1));
    for (const PathCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << " step " << c.step);
        engine::LineRenderer line;
        Trajectory::DrawPath(line, launch, direction, 12.0f, 0.8f, c.time, c.step, G);
        EXPECT_EQ(Trajectory::PathPointCount(c.time, c.step), static_cast<int>(c.samples.size()));
        // Fatal, since the loop reads the line by index up to this count.
        ASSERT_EQ(line.PositionCount(), static_cast<int>(c.samples.size()));
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            glm::vec3 expected = Trajectory::PointAt(launch, direction, 12.0f, 0.8f, c.samples[i], G);
            EXPECT_NEAR(glm::length(line.GetPosition(static_cast<int>(i)) - expected), 0.0f, 1e-4f) << "point " << i;
        }
    }
}

// The same line is drawn twice, with 21 points and then with 6. Reusing it must shrink the count,
// or the tail of the first path would stay visible.
TEST(TrajectoryTest, ShorterPathAfterALongerOneLeavesNoStalePoints) {
    engine::LineRenderer line;
    Trajectory::DrawPath(line, {0, 0, 0}, {0, 0, 1}, 10.0f, 0.7f, 2.0f, 0.1f, G);
    Trajectory::DrawPath(line, {0, 0, 0}, {0, 0, 1}, 10.0f, 0.7f, 0.5f, 0.1f, G);
    EXPECT_EQ(line.PositionCount(), 6);
}

TEST(TrajectoryTest, NonFiniteFlightTimeDrawsABoundedPath) {
    // A non-positive angleMultiplier from a bad template makes the apex infinite.
    float inf = std::numeric_limits<float>::infinity();
    // Infinite time is capped at the sample limit plus the end point, so the loop and its storage
    // stay finite. NaN, which compares false with everything, falls back to the starting point
    // alone.
    EXPECT_EQ(Trajectory::PathPointCount(inf, 0.01f), Trajectory::MAX_PATH_SAMPLES + 1);
    EXPECT_EQ(Trajectory::PathPointCount(std::nanf(""), 0.01f), 1);
}
