/*
 * Maps between world space and screen pixels for a perspective camera. Going to the screen, a
 * point passes through the view and projection matrices, is divided by w and scaled to pixels.
 * Coming back, a ray is found by inverting the combined matrix, while a point at a known depth is
 * found directly from the lens angles. Matrices are rebuilt from the public fields on each call,
 * so field changes take effect at once.
 */
#include "engine/render/CameraView.h"

#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/mat4x4.hpp>

namespace engine {
namespace {

// Keeps the perspective divide finite for points on the camera plane.
constexpr float MIN_W = 1e-6f;

float SafeW(float w) {
    // Small values keep their sign when pushed out to the limit, and zero becomes positive.
    if (std::fabs(w) >= MIN_W) return w;
    return w < 0.0f ? -MIN_W : MIN_W;
}

glm::vec2 PixelsToNdc(const glm::vec2& screen, float widthPx, float heightPx) {
    // Pixels 0, 270 and 540 of a 540 wide screen give -1, 0 and 1. The sizes must not be zero.
    return {screen.x / widthPx * 2.0f - 1.0f, screen.y / heightPx * 2.0f - 1.0f};
}

}  // namespace

glm::vec3 CameraView::Forward() const { return rotation * glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 CameraView::Up() const { return rotation * glm::vec3(0.0f, 1.0f, 0.0f); }
glm::vec3 CameraView::Right() const { return rotation * glm::vec3(1.0f, 0.0f, 0.0f); }

glm::mat4 CameraView::ViewMatrix() const {
    // View space keeps the world's handedness: x right, y up, z forward, so the view is just the
    // inverse of the camera's rigid pose.
    glm::mat4 pose = glm::mat4_cast(glm::normalize(rotation));
    pose[3] = glm::vec4(position, 1.0f);
    return glm::affineInverse(pose);
}

glm::mat4 CameraView::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 CameraView::ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

ScreenPoint CameraView::WorldToScreenPoint(const glm::vec3& world, float widthPx, float heightPx) const {
    glm::vec4 clip = ViewProjectionMatrix() * glm::vec4(world, 1.0f);
    float w = SafeW(clip.w);
    ScreenPoint p;
    p.x = (clip.x / w * 0.5f + 0.5f) * widthPx;
    p.y = (clip.y / w * 0.5f + 0.5f) * heightPx;
    p.depth = clip.w;  // perspectiveLH puts the view-space z in w
    // Tests the original w, not the adjusted one, so a point exactly on the camera plane counts as
    // behind.
    p.behind = clip.w <= 0.0f;
    return p;
}

Ray CameraView::ScreenPointToRay(const glm::vec2& screen, float widthPx, float heightPx) const {
    glm::vec2 ndc = PixelsToNdc(screen, widthPx, heightPx);
    glm::mat4 inverse = glm::inverse(ViewProjectionMatrix());
    // Depth runs from -1 to 1 in this projection, so these two points lie on the near and far
    // planes.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse yields homogeneous points, which need their own divide by w before they can be
    // subtracted.
    glm::vec3 a = glm::vec3(nearPoint) / nearPoint.w;
    glm::vec3 b = glm::vec3(farPoint) / farPoint.w;
    return Ray{a, glm::normalize(b - a)};
}

glm::vec3 CameraView::ScreenToWorldPoint(const ScreenPoint& screen, float widthPx, float heightPx) const {
    glm::vec2 ndc = PixelsToNdc({screen.x, screen.y}, widthPx, heightPx);
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // The visible half height at a depth is tanHalf times that depth. With a 90 degree view,
    // aspect 2, depth 10 and ndc.x 0.5, local x is 10.
    glm::vec3 local{ndc.x * tanHalf * aspect * screen.depth, ndc.y * tanHalf * screen.depth, screen.depth};
    return position + glm::normalize(rotation) * local;
}

}  // namespace engine
