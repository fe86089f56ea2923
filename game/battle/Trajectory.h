#pragma once
#include <glm/glm.hpp>

namespace engine {
class LineRenderer;
class Object;
}  // namespace engine

namespace game {

// What a shooter needs to fly a shell from a launch point L to an aim point A: the launch speed, the
// elevation in radians, the flight time in trajectory seconds and the unit horizontal direction
// from L toward A (zero when A is straight above or below L).
struct BallisticSolution {
    float v0 = 0.0f;
    float angle = 0.0f;
    float time = 0.0f;
    glm::vec3 direction{0.0f};
};

// The ballistic maths every shooter shares (the player's vessel, enemies, the boss): one solver,
// one path formula, one path sampler. Stateless; gravity `g` is the vertical component of the
// physics gravity (negative) and defaults to the current engine's, read at each call.
//
// A shot is solved in its plane of fire: `targetPos` = (horizontal distance, height of the aim
// point above the launch point, ignored). Up is always world up (0, 1, 0).
class Trajectory {
public:
    // Below these the path sampler and the apex rule would divide by nothing or take the root of
    // a negative number.
    static constexpr float MIN_STEP = 0.01f;
    static constexpr float MIN_APEX = 0.01f;
    // A bound on drawn samples, so a non-finite flight time (a non-positive angleMultiplier from a
    // bad template) cannot hang the frame.
    static constexpr int MAX_PATH_SAMPLES = 4096;

    // The current engine's gravity.y; -9.81 with no engine (tools, pure maths tests).
    static float Gravity();

    // One root of a·t² + b·t + c = 0: (−b + sign·√(b² − 4ac)) ÷ 2a.
    static float QuadraticEquation(float a, float b, float c, float sign);

    // A shot through targetPos whose apex lies h above the launch point; the aim point is met on
    // the way down (the larger root). Zero horizontal distance gives angle π/2 and v0 = vy.
    static void CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time,
                                        float g = Gravity());

    // A shot through targetPos at a fixed elevation.
    static void CalculatePath(const glm::vec3& targetPos, float angle, float& v0, float& time, float g = Gravity());

    // The apex height of the aim rule: max(MIN_APEX, dy + √(dist² + dy²) ÷ angleMultiplier).
    static float ApexHeight(float dist, float dy, float angleMultiplier);

    // The aim solution from launch to aim: plane of fire, apex rule, CalculatePathWithHeight.
    // angleMultiplier must be positive.
    static BallisticSolution Solve(const glm::vec3& launch, const glm::vec3& aim, float angleMultiplier,
                                   float g = Gravity());

    // P(t) = L + direction·(t·v0·cos angle) + up·(t·v0·sin angle + ½·g·t²).
    static glm::vec3 PointAt(const glm::vec3& launch, const glm::vec3& direction, float v0, float angle, float t,
                             float g = Gravity());
    static glm::vec3 PointAt(const glm::vec3& launch, const BallisticSolution& shot, float t, float g = Gravity()) {
        return PointAt(launch, shot.direction, shot.v0, shot.angle, t, g);
    }

    // Points of a drawn path: the samples t = 0, s, 2s, … (by repeated addition, s = max(MIN_STEP,
    // step)) while t < time, plus one last point at `time`; at most MAX_PATH_SAMPLES samples.
    static int PathPointCount(float time, float step);

    // Writes the predicted path from `launch` into the line: point count first, then the samples,
    // then the point at `time`. Reuses the line's storage, so a steady aim allocates nothing.
    static void DrawPath(engine::LineRenderer& line, const glm::vec3& launch, const glm::vec3& direction, float v0,
                         float angle, float time, float step, float g = Gravity());

    // One flight step of a shell: turn it to face `point` (along its flight), then move it there.
    static void FlyTo(engine::Object& shell, const glm::vec3& point);
};

}  // namespace game
