#include "engine/core/MathUtil.h"

#include <cmath>

namespace engine {

glm::quat MathUtil::EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, RIGHT);
    glm::quat qy = glm::angleAxis(r.y, UP);
    glm::quat qz = glm::angleAxis(r.z, FORWARD);
    return glm::normalize(qy * qx * qz);
}

float MathUtil::NormalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod of a tiny negative number plus 360 rounds to exactly 360.
    if (a >= 360.0f) a = 0.0f;
    return a;
}

glm::vec3 MathUtil::QuatToEuler(const glm::quat& rotation) {
    glm::quat q = glm::normalize(rotation);
    glm::vec3 forward = q * FORWARD;
    glm::vec3 up = q * UP;
    glm::vec3 right = q * RIGHT;
    float sinX = -glm::clamp(forward.y, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(forward.x, forward.z);
        z = std::atan2(right.y, up.y);
    } else {
        // Looking straight up or down: yaw and roll share an axis, so put it all in yaw.
        z = 0.0f;
        y = std::atan2(-right.z, right.x);
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {NormalizeAngle(deg.x), NormalizeAngle(deg.y), NormalizeAngle(deg.z)};
}

glm::quat MathUtil::LookRotation(const glm::vec3& direction, const glm::vec3& up) {
    float len = glm::length(direction);
    if (len < 1e-6f) return glm::quat(1, 0, 0, 0);
    glm::vec3 f = direction / len;
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(FORWARD, f);  // up parallel to direction
    r = glm::normalize(r);
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: the rotated right, up and forward axes
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
