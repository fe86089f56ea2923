#include "engine/render/scene/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float MIN_DURATION = 0.01f;
constexpr float SURFACE_OFFSET = 1e-3f;

// Seeds for systems without their own, handed out in the order systems first play (frame thread),
// so a reproducible run stays reproducible.
std::uint32_t NextSeed() {
    static std::atomic<std::uint32_t> counter{0};
    return (counter.fetch_add(1) + 1) * 2654435761u;
}

glm::vec3 AnyPerpendicular(const glm::vec3& axis) {
    glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, helper));
}

}  // namespace

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Renderer(other),
      playOnAwake(other.playOnAwake),
      looping(other.looping),
      duration(other.duration),
      startDelay(other.startDelay),
      maxParticles(other.maxParticles),
      worldSpace(other.worldSpace),
      useUnscaledTime(other.useUnscaledTime),
      startLifetime(other.startLifetime),
      startSpeed(other.startSpeed),
      startSize(other.startSize),
      startRotation(other.startRotation),
      rotationSpeed(other.rotationSpeed),
      startColour(other.startColour),
      endColour(other.endColour),
      sizeOverLifetime(other.sizeOverLifetime),
      gravityModifier(other.gravityModifier),
      drag(other.drag),
      direction(other.direction),
      spreadAngle(other.spreadAngle),
      shapeRadius(other.shapeRadius),
      rateOverTime(other.rateOverTime),
      burstCount(other.burstCount),
      burstTime(other.burstTime),
      burstCycles(other.burstCycles),
      burstInterval(other.burstInterval),
      collideWithSea(other.collideWithSea),
      seaLevel(other.seaLevel),
      collideWithVolumes(other.collideWithVolumes),
      killOnCollision(other.killOnCollision),
      bounce(other.bounce),
      collisionMessage(other.collisionMessage),
      randomSeed(other.randomSeed),
      material(other.material ? std::make_shared<Material>(*other.material) : nullptr),
      onCollision(other.onCollision) {}

void ParticleSystem::Play() {
    if (playing) return;
    Seed();
    playing = true;
    playTime = 0.0f;
    rateCarry = 0.0f;
}

void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles.clear(); }

void ParticleSystem::Emit(int count) {
    if (!ObjectPtr()) return;
    Seed();
    for (int i = 0; i < count; ++i) Spawn();
}

std::vector<glm::vec3> ParticleSystem::ParticlePositions() const {
    std::vector<glm::vec3> out;
    out.reserve(particles.size());
    for (const Particle& p : particles) out.push_back(ToWorld(p.position));
    return out;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    collisions.clear();
    if (dt <= 0.0f || (!playing && particles.empty()) || !ObjectPtr()) return;
    glm::vec3 acceleration = Acceleration();
    for (std::size_t i = 0; i < particles.size();) {
        bool dead = false;
        Move(particles[i], dt, acceleration, dead);
        if (dead) {
            particles[i] = particles.back();
            particles.pop_back();
        } else {
            ++i;
        }
    }
    if (playing) EmitDue(dt);
    if (playing && !looping && playTime - startDelay >= std::max(duration, MIN_DURATION) && particles.empty())
        playing = false;
    if (!collisions.empty()) Report();
}

void ParticleSystem::EmitDue(float dt) {
    float cycle = std::max(duration, MIN_DURATION);
    float from = playTime - startDelay;
    playTime += dt;
    float to = playTime - startDelay;
    if (!looping) to = std::min(to, cycle);
    if (to <= 0.0f || from >= to) return;
    from = std::max(from, 0.0f);
    EmitBursts(from, to);
    rateCarry += std::max(rateOverTime, 0.0f) * (to - from);
    int due = static_cast<int>(rateCarry);
    rateCarry -= static_cast<float>(due);
    for (int i = 0; i < due; ++i) Spawn();
}

// Bursts due in [from, to) of emission time, over every cycle that range touches.
void ParticleSystem::EmitBursts(float from, float to) {
    if (burstCount <= 0 || burstCycles <= 0) return;
    float cycle = std::max(duration, MIN_DURATION);
    auto first = static_cast<int>(std::floor(from / cycle));
    auto last = looping ? static_cast<int>(std::floor(to / cycle)) : 0;
    for (int c = first; c <= last; ++c)
        for (int k = 0; k < burstCycles; ++k) {
            float offset = burstTime + static_cast<float>(k) * std::max(burstInterval, 0.0f);
            if (offset >= cycle) break;
            float at = static_cast<float>(c) * cycle + offset;
            if (at >= from && at < to) Emit(burstCount);
        }
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    Particle p;
    float theta = 2.0f * glm::pi<float>() * Draw({0.0f, 1.0f});
    float z = Draw({-1.0f, 1.0f});
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 inSphere = glm::vec3(r * std::cos(theta), z, r * std::sin(theta)) * std::cbrt(Draw({0.0f, 1.0f}));
    glm::vec3 offset = inSphere * std::max(shapeRadius, 0.0f);
    glm::vec3 heading = ConeDirection() * Draw(startSpeed);
    if (worldSpace) {
        glm::quat rotation = GetObject().Rotation();
        p.position = GetObject().Position() + rotation * offset;
        p.velocity = rotation * heading;
    } else {
        p.position = offset;
        p.velocity = heading;
    }
    p.lifetime = std::max(Draw(startLifetime), 1e-3f);
    p.size = Draw(startSize);
    p.rotation = Draw(startRotation);
    p.spin = Draw(rotationSpeed);
    particles.push_back(p);
}

void ParticleSystem::Move(Particle& p, float dt, const glm::vec3& acceleration, bool& dead) {
    p.age += dt;
    if (p.age >= p.lifetime) {
        dead = true;
        return;
    }
    p.velocity += acceleration * dt;
    p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.rotation += p.spin * dt;
    glm::vec3 next = p.position + p.velocity * dt;
    if ((collideWithSea || collideWithVolumes) && Collide(p, ToWorld(p.position), ToWorld(next))) {
        dead = killOnCollision;
        return;
    }
    p.position = next;
}

// Finds the first surface the step from → to (world space) meets; records it and bounces the particle.
bool ParticleSystem::Collide(Particle& p, const glm::vec3& from, const glm::vec3& to) {
    std::optional<ParticleCollisionEvent> hit;
    float nearest = glm::length(to - from);
    if (collideWithSea && from.y > seaLevel && to.y <= seaLevel) {
        float t = (from.y - seaLevel) / (from.y - to.y);
        hit = ParticleCollisionEvent{from + (to - from) * t, {0, 1, 0}, p.velocity, {}, true};
        nearest *= t;
    }
    if (collideWithVolumes) {
        const Physics& physics = GetObject().GetScene().GetEngine().GetPhysics();
        // A particle already inside a volume entered it earlier (or was born there): no new report.
        auto met = physics.Linecast(from, to, &GetObject());
        if (met && met->distance > 0.0f && met->distance <= nearest)
            hit = ParticleCollisionEvent{met->point, met->normal, p.velocity, met->object, false};
    }
    if (!hit) return false;
    collisions.push_back(*hit);
    glm::vec3 rest = hit->intersection + hit->normal * SURFACE_OFFSET;
    p.position = worldSpace ? rest : GetObject().InverseTransformPoint(rest);
    p.velocity = glm::reflect(p.velocity, hit->normal) * std::max(bounce, 0.0f);
    return true;
}

void ParticleSystem::Report() {
    // Indexes, with the size read again each time: a callback or receiver may step the system.
    if (onCollision)
        for (std::size_t i = 0; i < collisions.size(); ++i) onCollision(*this, ParticleCollisionEvent(collisions[i]));
    if (collisionMessage.empty() || !ObjectPtr()) return;
    told.clear();
    bool toldSea = false;
    for (std::size_t i = 0; i < collisions.size(); ++i) {
        bool sea = collisions[i].sea;
        Object* other = collisions[i].other.Get();
        if (sea ? toldSea : (!other || std::find(told.begin(), told.end(), other) != told.end())) continue;
        if (sea)
            toldSea = true;
        else
            told.push_back(other);
        GetObject().SendMessage(collisionMessage, other);
    }
}

int ParticleSystem::GetCollisionEvents(const Object* other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const ParticleCollisionEvent& event : collisions)
        if (other ? event.other.Get() == other : event.sea) out.push_back(event);
    return static_cast<int>(out.size());
}

void ParticleSystem::Submit(RenderFrame& frame, const CameraView&) {
    if (!material || particles.empty()) return;
    batch.particles.resize(particles.size());
    batch.sortFarToNear = material->blend == BlendMode::ALPHA;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        const Particle& p = particles[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float sizeFactor = sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t;
        batch.particles[i] = {ToWorld(p.position), p.size * sizeFactor, startColour + (endColour - startColour) * t,
                              p.rotation};
    }
    frame.particles.push_back({&batch, material.get()});
}

float ParticleSystem::Draw(const glm::vec2& range) {
    constexpr float SPAN = static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    float u = static_cast<float>(random() - std::minstd_rand::min()) / SPAN;
    return range.x + (range.y - range.x) * u;
}

glm::vec3 ParticleSystem::ConeDirection() {
    float length = glm::length(direction);
    glm::vec3 axis = length > 1e-6f ? direction / length : glm::vec3(0, 1, 0);
    float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    float cosTheta = 1.0f - Draw({0.0f, 1.0f}) * (1.0f - std::cos(spread));
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = 2.0f * glm::pi<float>() * Draw({0.0f, 1.0f});
    glm::vec3 side = AnyPerpendicular(axis);
    glm::vec3 other = glm::cross(axis, side);
    return axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
}

glm::vec3 ParticleSystem::ToWorld(const glm::vec3& p) const {
    return worldSpace || !ObjectPtr() ? p : GetObject().TransformPoint(p);
}

glm::vec3 ParticleSystem::Acceleration() const {
    glm::vec3 gravity = GetObject().GetScene().GetEngine().GetPhysics().gravity * gravityModifier;
    return worldSpace ? gravity : glm::inverse(GetObject().Rotation()) * gravity;
}

void ParticleSystem::Seed() {
    if (seeded) return;
    seeded = true;
    random.seed(randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : NextSeed());
}

}  // namespace engine
