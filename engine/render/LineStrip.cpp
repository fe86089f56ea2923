/*
 * Turns a line of points into a strip of camera-facing quads. BuildRibbon measures the whole line,
 * walks the points in order to add two vertices each, then joins neighbouring pairs with
 * triangles. Each point's tangent and side serve as fallbacks for the next one.
 */
#include "engine/render/LineStrip.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float EPSILON = 1e-6f;

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float len = glm::length(v);
    return len > EPSILON ? v / len : fallback;
}

// The direction of the line at point i: along the neighbouring segments.
glm::vec3 TangentAt(const std::vector<glm::vec3>& p, std::size_t i, const glm::vec3& previous) {
    // An end point stands in for its missing neighbour, so its tangent follows the one segment it
    // has.
    std::size_t before = i > 0 ? i - 1 : i;
    std::size_t after = i + 1 < p.size() ? i + 1 : i;
    return SafeNormalize(p[after] - p[before], previous);
}

}  // namespace

float LineStrip::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

void LineStrip::BuildRibbon(const glm::vec3& cameraPosition, MeshData& out) const {
    out.vertices.clear();
    out.indices.clear();
    float total = Length();
    // The length test also protects the division by total: three equal points have length 0 and
    // give no mesh.
    if (points.size() < 2 || total <= EPSILON) return;
    glm::vec3 tangent{0.0f, 0.0f, 1.0f}, side{1.0f, 0.0f, 0.0f};
    float travelled = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) travelled += glm::distance(points[i - 1], points[i]);
        float t = travelled / total;
        tangent = TangentAt(points, i, tangent);
        // Seen end-on the side is undefined: keep the previous one so the ribbon does not flip.
        side = SafeNormalize(glm::cross(tangent, cameraPosition - points[i]), side);
        float halfWidth = 0.5f * (startWidth + (endWidth - startWidth) * t);
        glm::vec4 colour = startColour + (endColour - startColour) * t;
        glm::vec3 normal = SafeNormalize(cameraPosition - points[i], glm::vec3(0.0f, 1.0f, 0.0f));
        out.vertices.push_back({points[i] - side * halfWidth, normal, {travelled, 0.0f}, colour});
        out.vertices.push_back({points[i] + side * halfWidth, normal, {travelled, 1.0f}, colour});
    }
    for (std::uint32_t i = 0; i + 1 < points.size(); ++i) {
        // Point i owns vertices 2i and 2i + 1. For i = 1 the triangles are 2, 3, 5 and 2, 5, 4.
        std::uint32_t a = i * 2, b = a + 1, c = a + 3, d = a + 2;
        out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
    }
}

}  // namespace engine
