#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Ray.h"

namespace engine {

// A point projected to the screen: pixels with the origin at the bottom-left, y up, and depth as
// the distance in world units along the camera's forward axis (negative behind the camera).
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    float depth = 0.0f;
    bool behind = false;

    glm::vec3 AsVector() const { return {x, y, depth}; }
};

// What a camera sees: a lens (vertical field of view, aspect, clip planes) and a world pose.
// The world is left-handed (x right, y up, z forward) and the camera looks down its local +z.
// Pure math, no GL, so the scene layer and headless tests can project without a context.
class CameraView {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float aspect = 540.0f / 1170.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    glm::vec3 Forward() const;
    glm::vec3 Up() const;
    glm::vec3 Right() const;

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const;

    ScreenPoint WorldToScreenPoint(const glm::vec3& world, float widthPx, float heightPx) const;
    // The ray starts on the near plane, through the given pixel position (origin bottom-left).
    Ray ScreenPointToRay(const glm::vec2& screen, float widthPx, float heightPx) const;
    // The world point at a pixel position and a depth along the forward axis (inverse of WorldToScreenPoint).
    glm::vec3 ScreenToWorldPoint(const ScreenPoint& screen, float widthPx, float heightPx) const;
};

}  // namespace engine
