/*
 * Checks the easing curves as plain functions from progress to eased value, with no engine
 * running. Some tests walk the whole enum by number and check what all curves share, namely their
 * end points, their clamping and whether they leave 0..1. Another compares chosen points with
 * hand-computed values, which catches a curve that has sound ends but the wrong shape.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Easing.h"

using namespace engine;

namespace {

// Relies on the enumerators running without gaps from 0 to COUNT - 1.
Ease EaseAt(int i) { return static_cast<Ease>(i); }

TEST(TweenEase, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        SCOPED_TRACE(Easing::Name(EaseAt(i)));
        // The ends get a small tolerance because a closed form may round there; the clamping
        // checks below are exact, since both sides should evaluate the same point.
        EXPECT_NEAR(Easing::Evaluate(EaseAt(i), 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(Easing::Evaluate(EaseAt(i), 1.0f), 1.0f, 1e-6f);
        // Progress outside 0..1 is held at the ends.
        EXPECT_EQ(Easing::Evaluate(EaseAt(i), -0.5f), Easing::Evaluate(EaseAt(i), 0.0f));
        EXPECT_EQ(Easing::Evaluate(EaseAt(i), 1.5f), Easing::Evaluate(EaseAt(i), 1.0f));
    }
}

struct Sample {
    Ease ease;
    float t;
    float expected;
};

// Values worked out by hand from each curve's closed form.
TEST(TweenEase, KnownValues) {
    // Two examples: IN_EXPO at 0.5 is 2^(10 * 0.5 - 10) = 1/32, and IN_CIRC at 0.6 is 1 - sqrt(1 -
    // 0.36) = 0.2. An in-out curve is its in curve at double speed and half height, so IN_OUT_CIRC
    // at 0.3 is half of that, 0.1.
    const Sample samples[] = {
        {Ease::LINEAR, 0.3f, 0.3f},
        {Ease::IN_SINE, 0.5f, 1.0f - std::cos(0.25f * 3.14159265f)},
        {Ease::OUT_SINE, 0.5f, std::sin(0.25f * 3.14159265f)},
        {Ease::IN_OUT_SINE, 0.25f, (1.0f - std::cos(0.25f * 3.14159265f)) * 0.5f},
        {Ease::IN_QUAD, 0.5f, 0.25f},
        {Ease::OUT_QUAD, 0.5f, 0.75f},
        {Ease::IN_OUT_QUAD, 0.25f, 0.125f},
        {Ease::IN_OUT_QUAD, 0.75f, 0.875f},
        {Ease::IN_CUBIC, 0.5f, 0.125f},
        {Ease::OUT_CUBIC, 0.5f, 0.875f},
        {Ease::IN_OUT_CUBIC, 0.25f, 0.0625f},
        {Ease::IN_QUART, 0.5f, 0.0625f},
        {Ease::OUT_QUART, 0.5f, 0.9375f},
        {Ease::IN_OUT_QUART, 0.25f, 0.03125f},
        {Ease::IN_QUINT, 0.5f, 0.03125f},
        {Ease::OUT_QUINT, 0.5f, 0.96875f},
        {Ease::IN_OUT_QUINT, 0.75f, 0.984375f},
        {Ease::IN_EXPO, 0.5f, 1.0f / 32.0f},
        {Ease::OUT_EXPO, 0.5f, 1.0f - 1.0f / 32.0f},
        {Ease::IN_OUT_EXPO, 0.25f, 1.0f / 64.0f},
        {Ease::IN_CIRC, 0.6f, 0.2f},
        {Ease::OUT_CIRC, 0.4f, 0.8f},
        {Ease::IN_OUT_CIRC, 0.3f, 0.1f},
        {Ease::IN_BACK, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
        {Ease::OUT_BACK, 0.5f, 1.0f - 2.70158f * 0.125f + 1.70158f * 0.25f},
        {Ease::IN_ELASTIC, 0.95f, 0.5f * std::sqrt(0.5f)},          // -2^-0.5 * sin(-5pi/6)
        {Ease::OUT_ELASTIC, 0.05f, 1.0f - 0.5f * std::sqrt(0.5f)},  // 2^-0.5 * sin(-pi/6) + 1
        {Ease::IN_BOUNCE, 0.5f, 0.234375f},
        {Ease::OUT_BOUNCE, 0.5f, 0.765625f},
        {Ease::IN_OUT_BOUNCE, 0.5f, 0.5f},
        {Ease::IN_OUT_SINE, 0.5f, 0.5f},
        {Ease::IN_OUT_BACK, 0.5f, 0.5f},
        {Ease::IN_OUT_ELASTIC, 0.5f, 0.5f},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(testing::Message() << Easing::Name(s.ease) << " at " << s.t);
        EXPECT_NEAR(Easing::Evaluate(s.ease, s.t), s.expected, 1e-5f);
    }
}

TEST(TweenEase, OnlyBackAndElasticLeaveTheRange) {
    for (int i = 0; i < Easing::COUNT; ++i) {
        const Ease ease = EaseAt(i);
        SCOPED_TRACE(Easing::Name(ease));
        // Depends on the enum order: the back and elastic curves must stay next to each other,
        // with the bounces after them. A curve inserted into this range would be expected to
        // overshoot.
        const bool overshoots = (ease >= Ease::IN_BACK && ease <= Ease::IN_OUT_ELASTIC);
        float low = 0.0f;
        float high = 1.0f;
        float previous = 0.0f;
        bool monotonic = true;
        for (int k = 0; k <= 1000; ++k) {
            const float v = Easing::Evaluate(ease, static_cast<float>(k) / 1000.0f);
            low = std::min(low, v);
            high = std::max(high, v);
            // The slack keeps rounding between neighbouring samples from counting as a fall.
            if (v < previous - 1e-6f) monotonic = false;
            previous = v;
        }
        // The margin is far above rounding error, so a curve has to leave the range visibly to
        // count.
        const bool leaves = low < -1e-3f || high > 1.0f + 1e-3f;
        EXPECT_EQ(leaves, overshoots);
        // Bounces dip between their hops; every other curve that stays in range only rises.
        const bool bounces = ease >= Ease::IN_BOUNCE;
        if (!overshoots && !bounces) {
            EXPECT_TRUE(monotonic);
        }
    }
}

}  // namespace
