#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// World space is left-handed: x right, y up, z forward. Euler angles are degrees applied z first,
// then x, then y, about the parent's axes; positive x pitches forward down, positive y turns
// forward toward +x. These helpers are the one place that convention lives.
class MathUtil {
public:
    static constexpr glm::vec3 FORWARD{0.0f, 0.0f, 1.0f};
    static constexpr glm::vec3 UP{0.0f, 1.0f, 0.0f};
    static constexpr glm::vec3 RIGHT{1.0f, 0.0f, 0.0f};

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    // Read back normalised to [0, 360) on every axis.
    static glm::vec3 QuatToEuler(const glm::quat& rotation);
    static float NormalizeAngle(float degrees);
    // Rotation whose forward axis points along `direction` with the given up hint.
    static glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = UP);
    static float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    static float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
};

}  // namespace engine
