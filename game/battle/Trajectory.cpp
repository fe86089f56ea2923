/*
 * Turns a launch point and an aim point into an arc and yields points on it for drawing and
 * flight. Solve reduces the shot to distance and height, picks an apex and derives speed,
 * elevation and time; PointAt carries these back into the world. Both must use the same gravity,
 * or the curve misses the aim point.
 */
#include "game/battle/Trajectory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/scene/Object.h"

namespace game {

namespace {
const glm::vec3 WORLD_UP{0.0f, 1.0f, 0.0f};
}

float Trajectory::Gravity() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetPhysics().gravity.y : -9.81f;
}

float Trajectory::QuadraticEquation(float a, float b, float c, float sign) {
    return (-b + sign * std::sqrt(b * b - 4.0f * a * c)) / (2.0f * a);
}

void Trajectory::CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time,
                                         float g) {
    float x = targetPos.x;
    float y = targetPos.y;
    // Gravity is negative, so the root is real for h of 0 or more. With g = -10 and h = 5, vy is
    // 10; for y = 0 the roots are 0 and 2, and time is 2.
    float vy = std::sqrt(-2.0f * g * h);
    float a = 0.5f * g;
    float plus = QuadraticEquation(a, vy, -y, 1.0f);
    float minus = QuadraticEquation(a, vy, -y, -1.0f);
    time = plus > minus ? plus : minus;
    // atan of +infinity at x = 0 is π/2: straight up, as the rule intends.
    angle = std::atan(vy * time / x);
    v0 = vy / std::sin(angle);
}

void Trajectory::CalculatePath(const glm::vec3& targetPos, float angle, float& v0, float& time, float g) {
    float x = targetPos.x;
    float y = targetPos.y;
    float c = std::cos(angle);
    // Real only while the target lies below the straight line of fire, that is y < x·tan(angle).
    v0 = std::sqrt(-g * x * x / (2.0f * x * std::sin(angle) * c - 2.0f * y * c * c));
    time = x / (v0 * c);
}

float Trajectory::ApexHeight(float dist, float dy, float angleMultiplier) {
    // With dist 30, dy -40 and multiplier 1 this gives 10; with multiplier 2 it would be -15, so
    // the minimum applies.
    return std::max(MIN_APEX, dy + std::sqrt(dist * dist + dy * dy) / angleMultiplier);
}

BallisticSolution Trajectory::Solve(const glm::vec3& launch, const glm::vec3& aim, float angleMultiplier, float g) {
    glm::vec3 d = aim - launch;
    glm::vec3 horizontal(d.x, 0.0f, d.z);
    float dist = glm::length(horizontal);
    BallisticSolution shot;
    CalculatePathWithHeight(glm::vec3(dist, d.y, 0.0f), ApexHeight(dist, d.y, angleMultiplier), shot.v0, shot.angle,
                            shot.time, g);
    // A zero horizontal vector stays zero rather than turning into NaNs.
    shot.direction = dist > 0.0f ? horizontal / dist : glm::vec3(0.0f);
    return shot;
}

glm::vec3 Trajectory::PointAt(const glm::vec3& launch, const glm::vec3& direction, float v0, float angle, float t,
                              float g) {
    return launch + direction * (t * v0 * std::cos(angle)) + WORLD_UP * (t * v0 * std::sin(angle) + 0.5f * g * t * t);
}

int Trajectory::PathPointCount(float time, float step) {
    float s = std::max(MIN_STEP, step);
    // A time of 0.12 with step 0.05 samples 0, 0.05 and 0.1, making four points with the end.
    int samples = 0;
    // Counted by the same repeated addition that places the samples, so the count always matches.
    for (float t = 0.0f; t < time && samples < MAX_PATH_SAMPLES; t += s) ++samples;
    return samples + 1;
}

void Trajectory::DrawPath(engine::LineRenderer& line, const glm::vec3& launch, const glm::vec3& direction, float v0,
                          float angle, float time, float step, float g) {
    float s = std::max(MIN_STEP, step);
    int last = PathPointCount(time, step) - 1;
    line.SetPositionCount(last + 1);
    float t = 0.0f;
    for (int index = 0; index < last; ++index, t += s)
        line.SetPosition(index, PointAt(launch, direction, v0, angle, t, g));
    line.SetPosition(last, PointAt(launch, direction, v0, angle, time, g));
}

void Trajectory::FlyTo(engine::Object& shell, const glm::vec3& point) {
    // Turned first, because once the shell stands on the point no direction toward it is left.
    shell.LookAt(point);
    shell.SetPosition(point);
}

}  // namespace game
