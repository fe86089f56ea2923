/*
 * Plays a punch or shake as swings between offsets from a start value. Configure sets the swing
 * count, Begin rewinds, and ValueAt advances swing by swing, easing between neighbouring offsets.
 * Within one run t must not go back to an earlier swing, as passed offsets are not kept.
 */
#include "engine/tween/TweenWave.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"

namespace engine {

void TweenWave::Configure(const TweenWaveShape& waveShape, float duration) {
    shape = waveShape;
    shape.elasticity = std::clamp(shape.elasticity, 0.0f, 1.0f);
    shape.randomness = std::clamp(shape.randomness, 0.0f, 180.0f);
    // A hair over the product so that 10 swings a second over 0.7 s make 7, not 6.
    const float product = static_cast<float>(std::max(shape.vibrato, 0)) * std::max(duration, 0.0f);
    // At least two swings, so SwingOffset never divides by zero.
    swings = std::max(2, static_cast<int>(product + 1e-3f));
    swing = -1;
}

void TweenWave::Begin(const glm::vec3& startValue) {
    start = startValue;
    swing = -1;
    // NextSwing copies this into `from`, so the first swing leaves from the start value.
    to = glm::vec3(0.0f);
}

glm::vec3 TweenWave::ValueAt(float t, Ease ease) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(swings);
    // The cap makes t = 1 the end of the final swing rather than one past it.
    const int wanted = std::min(static_cast<int>(scaled), swings - 1);
    while (swing < wanted) NextSwing();
    const float local = Easing::Evaluate(ease, scaled - static_cast<float>(swing));
    glm::vec3 value = start + from + (to - from) * local;
    if (shape.shake && shape.snapping) value = glm::round(value);
    return value;
}

void TweenWave::NextSwing() {
    from = to;
    ++swing;
    to = SwingOffset(swing);
}

glm::vec3 TweenWave::SwingOffset(int index) {
    const int last = swings - 1;
    if (index >= last) return glm::vec3(0.0f);  // the final swing lands back on the start
    const float decay = static_cast<float>(last - index) / static_cast<float>(last);
    if (!shape.shake) {
        // With 5 swings and elasticity 0.5 the factors run 1, -0.375, 0.5, -0.125, 0.
        const float sign = index % 2 == 0 ? 1.0f : -shape.elasticity;
        return shape.amplitude * (sign * decay);
    }
    const float fade = shape.fadeOut ? decay : 1.0f;
    return ShakeDirection(index) * shape.amplitude * fade;
}

glm::vec3 TweenWave::ShakeDirection(int index) {
    const float r = shape.randomness;
    // Later swings point roughly opposite to the one before.
    angle = index == 0 ? Random::Range(0.0f, 360.0f) : angle + 180.0f + Random::Range(-r, r);
    const float tilt = Random::Range(-r, r);
    const float a = glm::radians(angle);
    const glm::vec3 inPlane(std::cos(a), std::sin(a), 0.0f);
    return glm::angleAxis(glm::radians(tilt), MathUtil::UP) * inPlane;
}

}  // namespace engine
