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

void AddQuad(const ParticleBatch::Particle& p, const glm::vec3& right, const glm::vec3& up, const glm::vec3& normal,
             MeshData& out) {
    float angle = glm::radians(p.rotation), half = p.size * 0.5f;
    glm::vec3 r = (right * std::cos(angle) + up * std::sin(angle)) * half;
    glm::vec3 u = (up * std::cos(angle) - right * std::sin(angle)) * half;
    auto base = static_cast<std::uint32_t>(out.vertices.size());
    out.vertices.push_back({p.position - r - u, normal, {0.0f, 0.0f}, p.colour});
    out.vertices.push_back({p.position - r + u, normal, {0.0f, 1.0f}, p.colour});
    out.vertices.push_back({p.position + r + u, normal, {1.0f, 1.0f}, p.colour});
    out.vertices.push_back({p.position + r - u, normal, {1.0f, 0.0f}, p.colour});
    out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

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
