/*
 * Checks how Euler angles in degrees become axes and read back, how an object's world placement
 * follows from its parent, and which ends random ranges include. The rotation cases go straight
 * through MathUtil, while the placement cases each build their own Engine and move objects in its
 * scene. Random is seeded and drawn through static calls instead, so a seed has to be set before
 * the draws it is meant to govern.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Euler angles as written on templates and what the axes must come out as.
struct EulerCase {
    glm::vec3 euler;
    glm::vec3 forward;
    // Angles in degrees after the round trip. They can differ from euler by whole turns, so 400
    // comes back as 40 and -30 as 330.
    glm::vec3 readBack;
};

TEST(EulerConvention, ForwardVectorsAndReadBack) {
    // Pitching by 15 degrees leaves cos(15) of the forward vector in the horizontal plane; the yaw
    // of -131 then splits that length between x and z.
    const float c15 = std::cos(glm::radians(15.0f));
    const EulerCase cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}, {90, 0, 0}},    // positive x pitches forward down
        {{0, 90, 0}, {1, 0, 0}, {0, 90, 0}},     // positive y turns forward toward +x
        {{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},  // read back normalised to [0, 360)
        {{15, -131, 0},
         {c15 * std::sin(glm::radians(-131.0f)), -std::sin(glm::radians(15.0f)), c15 * std::cos(glm::radians(-131.0f))},
         {15, 229, 0}},
        {{0, 0, -50}, {0, 0, 1}, {0, 0, 310}},
        {{-30, 400, 20}, {}, {330, 40, 20}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        glm::quat q = MathUtil::EulerToQuat(c.euler);
        // The last case leaves forward at zero, which marks it as a read-back check alone.
        if (glm::length(c.forward) > 0) ExpectNear(q * MathUtil::FORWARD, c.forward);
        // The tolerance is wider here because these are degrees, not components of a unit vector.
        ExpectNear(MathUtil::QuatToEuler(q), c.readBack, 2e-2f);
    }
}

TEST(EulerConvention, RollTurnsUpTowardMinusX) {
    // z first: rolling by +90 about forward moves the up axis to -x in a left-handed frame.
    ExpectNear(MathUtil::EulerToQuat({0, 0, 90}) * MathUtil::UP, {-1, 0, 0});
}

TEST(TransformTest, LookAtGivesExpectedYaw) {
    Engine engine;
    Object* o = engine.GetScene().CreateObject("o");
    o->SetPosition({2, 0, 2});
    const struct {
        glm::vec3 target;
        float yaw;
    } cases[] = {{{3, 0, 3}, 45}, {{2, 0, 5}, 0}, {{0, 0, 2}, 270}, {{2, 0, -1}, 180}};
    // The yaw comes from the offset to the target: from (2, 0, 2) to (0, 0, 2) it is (-2, 0, 0),
    // which is -90 and reads back as 270.
    for (const auto& c : cases) {
        o->LookAt(c.target);
        EXPECT_NEAR(o->EulerAngles().y, c.yaw, 1e-2f);
        EXPECT_NEAR(o->EulerAngles().x, 0, 1e-2f);
    }
    o->LookAt({2, -10, 12});  // down and ahead: pitch of 45 degrees, forward down
    EXPECT_NEAR(o->EulerAngles().x, 45, 1e-2f);
}

TEST(TransformTest, WorldPlacementThroughRotatedScaledParent) {
    Engine engine;
    Object* parent = engine.GetScene().CreateObject("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    Object* child = engine.GetScene().CreateObject("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // The parent's scale makes (0, 0, 1) into (0, 0, 2), its yaw of 90 turns that into (2, 0, 0),
    // and its position adds 10 to x.
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    child->SetPosition({10, 4, 0});
    // The way back divides by the scale: a world offset of (0, 4, 0) becomes (0, 2, 0), and the
    // yaw leaves y alone.
    ExpectNear(child->LocalPosition(), {0, 2, 0});
    child->SetParent(nullptr);  // world placement stays
    ExpectNear(child->Position(), {10, 4, 0});
    ExpectNear(child->LocalScale(), {2, 2, 2});
}

TEST(TransformTest, ReparentingUnderOwnDescendantIsRefused) {
    Engine engine;
    Object* a = engine.GetScene().CreateObject("a");
    Object* b = engine.GetScene().CreateObject("b", a);
    // b already hangs under a, so accepting this would close a loop in the hierarchy. Both
    // existing links must come through unchanged.
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST(RandomTest, RangeConventions) {
    Random::Seed(7);
    bool sawLow = false;
    for (int i = 0; i < 2000; ++i) {
        int n = Random::Range(3, 6);
        ASSERT_GE(n, 3);
        ASSERT_LT(n, 6) << "whole-number ranges exclude the upper end";
        // Shows that the lower end is really drawn; the bounds above would also hold if 3 never
        // came up.
        sawLow |= n == 3;
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        float r = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(r, -2.0f);
        ASSERT_LE(r, 2.0f);
    }
    EXPECT_TRUE(sawLow);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its lower end";
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    Random::Seed(42);
    int first = Random::Range(0, 1000000);
    Random::Seed(42);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "seeded draws repeat";
}

}  // namespace
