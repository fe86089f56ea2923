/*
 * Turns linear progress into eased progress. Evaluate clamps its input and dispatches to one small
 * function per curve family, and those functions rely on the clamp for their valid range. The
 * in-out forms squeeze the in curve into the first half and the out curve into the second, meeting
 * at 0.5.
 */
#include "engine/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float BACK = 1.70158f;
// An in-out curve halves the height of each half, so the overshoot needs a larger constant. With
// this factor the dip stays near -0.1, as it is in BackIn.
constexpr float BACK_IN_OUT = BACK * 1.525f;

float Power(float t, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

// The in, out and in-out forms of the polynomial curves differ only in where the power bends.
float PowerIn(float t, int n) { return Power(t, n); }
float PowerOut(float t, int n) { return 1.0f - Power(1.0f - t, n); }
float PowerInOut(float t, int n) {
    return t < 0.5f ? Power(2.0f, n - 1) * Power(t, n) : 1.0f - Power(-2.0f * t + 2.0f, n) * 0.5f;
}

// The exponential never reaches zero: at t = 0 it would give 2^-10, about 0.001, so the start is
// returned exactly.
float ExpoIn(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f); }
// Without the exact end, t = 1 would stop at about 0.999.
float ExpoOut(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float ExpoInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

// The root needs t * t <= 1; anything beyond would yield NaN, which the clamp in Evaluate rules
// out.
float CircIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float CircOut(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float CircInOut(float t) {
    return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                    : (std::sqrt(1.0f - Power(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
}

// The squared term wins early and pulls the value below zero, to about -0.1 near t = 0.42. At t =
// 1 the terms leave BACK + 1 - BACK = 1.
float BackIn(float t) { return (BACK + 1.0f) * t * t * t - BACK * t * t; }
float BackOut(float t) { return 1.0f + (BACK + 1.0f) * Power(t - 1.0f, 3) + BACK * Power(t - 1.0f, 2); }
float BackInOut(float t) {
    const float c = BACK_IN_OUT;
    return t < 0.5f ? (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) * 0.5f
                    : (Power(2.0f * t - 2.0f, 2) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) * 0.5f;
}

// A sine with a period of 0.3 in t, under an exponential that grows towards the end. The phase
// 10.75 puts the sine at -1 when t = 1, so the curve arrives at 1; the early return makes the
// start exactly 0.
float ElasticIn(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return -std::exp2(10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * PI / 3.0f));
}
float ElasticOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * PI / 3.0f)) + 1.0f;
}
float ElasticInOut(float t) {
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    // The phase makes the sine -1 at t = 0.5, where both exponentials are 1, so each half gives
    // 0.5 and there is no jump.
    const float s = std::sin((20.0f * t - 11.125f) * (2.0f * PI / 4.5f));
    return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * s) * 0.5f : std::exp2(-20.0f * t + 10.0f) * s * 0.5f + 1.0f;
}

// Four parabolic arcs that each end at 1. As n equals d squared, the first arc reaches 1 at t =
// 1/d. Each later arc is shifted to its own lowest point and raised: the second bottoms out at
// 0.75 and meets 1 at both ends, since n * (0.5/d)^2 = 0.25. Changing n or d alone breaks these
// joins.
float BounceOut(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float BounceIn(float t) { return 1.0f - BounceOut(1.0f - t); }
// At t = 0.25 the first half takes BounceOut(0.5) = 0.765625 and returns (1 - 0.765625) * 0.5,
// about 0.117.
float BounceInOut(float t) {
    return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) * 0.5f : (1.0f + BounceOut(2.0f * t - 1.0f)) * 0.5f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    switch (ease) {
        case Ease::LINEAR:
            return t;
        case Ease::IN_SINE:
            return 1.0f - std::cos(t * PI * 0.5f);
        case Ease::OUT_SINE:
            return std::sin(t * PI * 0.5f);
        case Ease::IN_OUT_SINE:
            return -(std::cos(PI * t) - 1.0f) * 0.5f;
        case Ease::IN_QUAD:
            return PowerIn(t, 2);
        case Ease::OUT_QUAD:
            return PowerOut(t, 2);
        case Ease::IN_OUT_QUAD:
            return PowerInOut(t, 2);
        case Ease::IN_CUBIC:
            return PowerIn(t, 3);
        case Ease::OUT_CUBIC:
            return PowerOut(t, 3);
        case Ease::IN_OUT_CUBIC:
            return PowerInOut(t, 3);
        case Ease::IN_QUART:
            return PowerIn(t, 4);
        case Ease::OUT_QUART:
            return PowerOut(t, 4);
        case Ease::IN_OUT_QUART:
            return PowerInOut(t, 4);
        case Ease::IN_QUINT:
            return PowerIn(t, 5);
        case Ease::OUT_QUINT:
            return PowerOut(t, 5);
        case Ease::IN_OUT_QUINT:
            return PowerInOut(t, 5);
        case Ease::IN_EXPO:
            return ExpoIn(t);
        case Ease::OUT_EXPO:
            return ExpoOut(t);
        case Ease::IN_OUT_EXPO:
            return ExpoInOut(t);
        case Ease::IN_CIRC:
            return CircIn(t);
        case Ease::OUT_CIRC:
            return CircOut(t);
        case Ease::IN_OUT_CIRC:
            return CircInOut(t);
        case Ease::IN_BACK:
            return BackIn(t);
        case Ease::OUT_BACK:
            return BackOut(t);
        case Ease::IN_OUT_BACK:
            return BackInOut(t);
        case Ease::IN_ELASTIC:
            return ElasticIn(t);
        case Ease::OUT_ELASTIC:
            return ElasticOut(t);
        case Ease::IN_OUT_ELASTIC:
            return ElasticInOut(t);
        case Ease::IN_BOUNCE:
            return BounceIn(t);
        case Ease::OUT_BOUNCE:
            return BounceOut(t);
        case Ease::IN_OUT_BOUNCE:
            return BounceInOut(t);
    }
    // Reached only by a value that is no enumerator, such as a bad cast; it then moves linearly.
    return t;
}

const char* Easing::Name(Ease ease) {
    // Indexed by the enumerator's number, so the order must match Ease. COUNT is derived from
    // IN_OUT_BOUNCE, so a curve appended after that one also needs COUNT changed.
    static constexpr const char* NAMES[COUNT] = {
        "LINEAR",      "IN_SINE",      "OUT_SINE",      "IN_OUT_SINE", "IN_QUAD",     "OUT_QUAD",     "IN_OUT_QUAD",
        "IN_CUBIC",    "OUT_CUBIC",    "IN_OUT_CUBIC",  "IN_QUART",    "OUT_QUART",   "IN_OUT_QUART", "IN_QUINT",
        "OUT_QUINT",   "IN_OUT_QUINT", "IN_EXPO",       "OUT_EXPO",    "IN_OUT_EXPO", "IN_CIRC",      "OUT_CIRC",
        "IN_OUT_CIRC", "IN_BACK",      "OUT_BACK",      "IN_OUT_BACK", "IN_ELASTIC",  "OUT_ELASTIC",  "IN_OUT_ELASTIC",
        "IN_BOUNCE",   "OUT_BOUNCE",   "IN_OUT_BOUNCE",
    };
    int i = static_cast<int>(ease);
    return i >= 0 && i < COUNT ? NAMES[i] : "UNKNOWN";
}

}  // namespace engine
