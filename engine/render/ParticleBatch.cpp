/*
 * Turns particles into one world-space mesh, four vertices and six indices each, with every normal
 * facing against the camera's forward axis. BuildQuads walks them in stored order or through a
 * sorted list of indices, and AddQuad takes each quad's half extents from HalfAxes. The sort
 * buffer is shared by the batches on a thread, so its contents hold only within one build.
 */
#include "engine/render/ParticleBatch.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <utility>

namespace engine {
namespace {

// Reused between builds so a steady stream of frames allocates nothing.
thread_local std::vector<std::pair<float, std::uint32_t>> sortScratch;

// The quad's half extents: camera-facing and turned by the rotation, or laid along the velocity.
void HalfAxes(const ParticleBatch::Particle& p, const glm::vec3& right, const glm::vec3& up, const glm::vec3& normal,
              glm::vec3& r, glm::vec3& u) {
    float half = p.size * 0.5f;
    if (p.stretch > 0.0f) {
        // Drops the part of the velocity along the view axis, leaving what shows on screen.
        glm::vec3 along = p.velocity - normal * glm::dot(p.velocity, normal);
        float speed = glm::length(along);
        // Slower than this there is no usable direction to divide out, so the quad falls back to
        // facing the camera by `rotation`.
        if (speed > 1e-5f) {
            glm::vec3 axis = along / speed;
            r = glm::cross(normal, axis) * half;
            // Size 1, speed 4 and stretch 0.5 give 0.5 + 1 = 1.5 each way, 3 in all.
            u = axis * (half + speed * p.stretch * 0.5f);
            return;
        }
    }
    float angle = glm::radians(p.rotation);
    r = (right * std::cos(angle) + up * std::sin(angle)) * half;
    u = (up * std::cos(angle) - right * std::sin(angle)) * half;
}

void AddQuad(const ParticleBatch::Particle& p, const glm::vec3& right, const glm::vec3& up, const glm::vec3& normal,
             MeshData& out) {
    glm::vec3 r, u;
    HalfAxes(p, right, up, normal, r, u);
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    const glm::vec4& uv = p.uv;
    out.vertices.push_back({p.position - r - u, normal, {uv.x, uv.y}, p.colour});
    out.vertices.push_back({p.position - r + u, normal, {uv.x, uv.w}, p.colour});
    out.vertices.push_back({p.position + r + u, normal, {uv.z, uv.w}, p.colour});
    out.vertices.push_back({p.position + r - u, normal, {uv.z, uv.y}, p.colour});
    // Both triangles wind so that their face normal is `normal`; the order of the cross product in
    // HalfAxes keeps this true for stretched quads.
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

void ParticleBatch::Reserve(std::size_t count) {
    particles.reserve(count);
    if (sortScratch.capacity() < count) sortScratch.reserve(count);
}

void ParticleBatch::BuildQuads(const CameraView& camera, MeshData& out) const {
    out.vertices.clear();
    out.indices.clear();
    out.vertices.reserve(particles.size() * 4);
    out.indices.reserve(particles.size() * 6);
    glm::vec3 right = camera.Right(), up = camera.Up(), towardCamera = -camera.Forward();
    if (!sortFarToNear) {
        for (const Particle& p : particles) AddQuad(p, right, up, towardCamera, out);
        return;
    }
    glm::vec3 forward = camera.Forward();
    // Sorts by depth along the forward axis, not straight-line distance; clearing keeps the
    // capacity.
    sortScratch.clear();
    for (std::size_t i = 0; i < particles.size(); ++i)
        sortScratch.emplace_back(glm::dot(particles[i].position - camera.position, forward),
                                 static_cast<std::uint32_t>(i));
    // Ties keep their order, so the result does not depend on the sort's internals.
    std::sort(sortScratch.begin(), sortScratch.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& entry : sortScratch) AddQuad(particles[entry.second], right, up, towardCamera, out);
}

}  // namespace engine
