#pragma once
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/assets/RenderFieldCodec.h"
#include "engine/render/scene/ParticleCollisionEvent.h"
#include "engine/render/scene/ParticleSystemKeys.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

// A particle effect: emits camera-facing quads in bursts and at a steady rate, moves them under
// their start speed (times the speed keys), the physics gravity (times gravityModifier) and drag,
// and changes their colour, alpha, size and sprite-sheet frame over their lifetime. Ranges are
// [min, max], drawn uniformly per particle. Every field is listed in docs/TEMPLATES.md.
//
// Emission runs in cycles of `duration` seconds after `startDelay`; each burst of `bursts` (and the
// single burst of `burstCount` particles at `burstTime`, repeated every `burstInterval` for
// `burstCycles` times) fires at its time into each cycle. A system that does not loop stops
// emitting after one cycle and stops playing once its last particle has died. Particles leave along `direction` (object
// space) within a cone of `spreadAngle` degrees, from a sphere of `shapeRadius` around the object.
//
// Collisions (optional): a particle whose step crosses the sea plane (y = seaLevel, from above) or
// enters an active trigger volume (other than the system's own object's) is reported with the
// intersection point, then dies or bounces. After each step the system calls its callback once per
// event, then sends `collisionMessage` (when not empty) to its own object once per distinct object
// met, with that object as the argument (an Object*, null for the sea); the receiver reads the
// points with GetCollisionEvents(other, ...). The events stay readable until the next step.
//
// Random draws come from the system's own generator (randomSeed, or a fresh seed per system when 0),
// so effects never disturb the game's random sequence.
class ParticleSystem : public Renderer {
    SALVO_COMPONENT(ParticleSystem)
public:
    using CollisionCallback = std::function<void(ParticleSystem&, const ParticleCollisionEvent&)>;

    ParticleSystem() = default;
    // Copies the settings and the material (its own copy); no live particles, not playing.
    ParticleSystem(const ParticleSystem& other);

    // Main
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;
    float startDelay = 0.0f;
    int maxParticles = 256;
    bool worldSpace = true;  // false: particles move with the object
    bool useUnscaledTime = false;
    // Per particle at birth
    glm::vec2 startLifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{5.0f, 5.0f};
    glm::vec2 startSize{1.0f, 1.0f};
    glm::vec2 startRotation{0.0f, 0.0f};  // degrees
    glm::vec2 rotationSpeed{0.0f, 0.0f};  // degrees per second
    // Over the lifetime
    glm::vec4 startColour{1.0f};
    glm::vec4 endColour{1.0f};
    glm::vec2 sizeOverLifetime{1.0f, 1.0f};  // size factor at birth and at death
    // Keyed over the lifetime; an empty list leaves the pair above (or 1) in charge.
    std::vector<ParticleColourKey> colourKeys;  // replaces startColour..endColour
    std::vector<ParticleCurveKey> alphaKeys;    // multiplies the colour's alpha
    std::vector<ParticleCurveKey> sizeKeys;     // replaces sizeOverLifetime
    std::vector<ParticleCurveKey> speedKeys;    // multiplies the start velocity, not what gravity added
    float gravityModifier = 0.0f;
    float drag = 0.0f;  // share of the speed lost per second
    // Texture sheet: the material's texture cut into columns x rows frames, numbered from the top
    // left in reading order. Each particle plays frames frameFirst..frameLast frameCycles times over
    // its life; with frameCycles 0 it keeps one frame of that range, drawn at birth.
    int sheetColumns = 1;
    int sheetRows = 1;
    int frameFirst = 0;
    int frameLast = 0;
    float frameCycles = 1.0f;
    // > 0: quads stretch along the particle's on-screen velocity to size + speed x stretch (sparks).
    float stretch = 0.0f;
    // Puffs that come to fill much of the view (smoke drifting past the camera) fade out: a quad
    // nearFade.x of the view's height tall starts to fade and one nearFade.y tall is gone. Such a
    // puff hides little but costs its whole screen in blending. (0, 0): never.
    glm::vec2 nearFade{0.0f, 0.0f};
    // Shape
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadAngle = 25.0f;
    float shapeRadius = 0.0f;
    // Emission
    float rateOverTime = 10.0f;
    int burstCount = 0;
    float burstTime = 0.0f;
    int burstCycles = 1;
    float burstInterval = 0.5f;
    std::vector<ParticleBurst> bursts;
    // Collision
    bool collideWithSea = false;
    float seaLevel = 0.0f;
    bool collideWithVolumes = false;
    bool killOnCollision = true;
    float bounce = 0.3f;  // speed kept when a particle bounces instead of dying
    std::string collisionMessage = "OnParticleCollision";
    int randomSeed = 0;
    std::shared_ptr<Material> material;

    // Starts emitting from the beginning of a cycle (keeps live particles); nothing when playing.
    void Play();
    // Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear();
    // Makes the room each system under `root` (shown or not) needs for its particles, as a start
    // would: a hidden effect shown in play (a vessel's damage smoke) then allocates nothing.
    static void ReserveUnder(const Object& root);
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return playing; }
    // Playing or with live particles.
    bool IsAlive() const { return playing || !particles.empty(); }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    // Live particles' world positions, in order.
    std::vector<glm::vec3> ParticlePositions() const;
    // Live particles' age and lifetime in seconds, in the same order.
    std::vector<glm::vec2> ParticleAges() const;
    // Live particles as drawn (world place, size, colour with alpha), in the same order; before the
    // camera's near fade, and with those too faint to show (which Submit leaves out).
    std::vector<ParticleBatch::Particle> DrawnParticles() const;

    // Advances the simulation by `dt` seconds (Update does this with the frame's delta).
    void Simulate(float dt);

    void SetCollisionCallback(CollisionCallback callback) { onCollision = std::move(callback); }
    // The last step's events with `other` (null: with the sea) into `out`; returns how many.
    int GetCollisionEvents(const Object* other, std::vector<ParticleCollisionEvent>& out) const;
    const std::vector<ParticleCollisionEvent>& CollisionEvents() const { return collisions; }

    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Submit(RenderFrame& frame, const CameraView& camera) override;
    void Resources(std::vector<WarmUpItem>& into) const override;

    SALVO_FIELDS(ParticleSystem, SALVO_FIELD(playOnAwake), SALVO_FIELD(looping), SALVO_FIELD(duration),
                 SALVO_FIELD(startDelay), SALVO_FIELD(maxParticles), SALVO_FIELD(worldSpace),
                 SALVO_FIELD(useUnscaledTime), SALVO_FIELD(startLifetime), SALVO_FIELD(startSpeed),
                 SALVO_FIELD(startSize), SALVO_FIELD(startRotation), SALVO_FIELD(rotationSpeed),
                 SALVO_FIELD_COLOR(startColour), SALVO_FIELD_COLOR(endColour), SALVO_FIELD(sizeOverLifetime),
                 SALVO_FIELD(colourKeys), SALVO_FIELD(alphaKeys), SALVO_FIELD(sizeKeys), SALVO_FIELD(speedKeys),
                 SALVO_FIELD(gravityModifier), SALVO_FIELD(drag), SALVO_FIELD(sheetColumns), SALVO_FIELD(sheetRows),
                 SALVO_FIELD(frameFirst), SALVO_FIELD(frameLast), SALVO_FIELD(frameCycles), SALVO_FIELD(stretch),
                 SALVO_FIELD(nearFade), SALVO_FIELD(direction), SALVO_FIELD(spreadAngle), SALVO_FIELD(shapeRadius),
                 SALVO_FIELD(rateOverTime), SALVO_FIELD(burstCount), SALVO_FIELD(burstTime), SALVO_FIELD(burstCycles),
                 SALVO_FIELD(burstInterval), SALVO_FIELD(bursts), SALVO_FIELD(collideWithSea), SALVO_FIELD(seaLevel),
                 SALVO_FIELD(collideWithVolumes), SALVO_FIELD(killOnCollision), SALVO_FIELD(bounce),
                 SALVO_FIELD(collisionMessage), SALVO_FIELD(randomSeed), SALVO_FIELD(material))

private:
    struct Particle {
        glm::vec3 position{0.0f};  // world space, or object space when !worldSpace
        glm::vec3 velocity{0.0f};  // the start velocity, after drag; speedKeys scale it
        glm::vec3 fall{0.0f};      // what gravity added, after drag
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        float rotation = 0.0f;
        float spin = 0.0f;
        int frame = 0;  // the held frame when frameCycles is 0
    };

    void EmitDue(float dt);
    void EmitBursts(float from, float to);
    void EmitBurst(const ParticleBurst& burst, int firstCycle, int lastCycle, float from, float to);
    glm::vec3 Motion(const Particle& p) const;
    glm::vec4 UvRect(const Particle& p, float t) const;
    ParticleBatch::Particle Drawn(const Particle& p) const;
    // Where the view is, where it looks, its near plane and its height a unit of depth away.
    struct NearView {
        glm::vec3 position;
        glm::vec3 forward;
        float nearClip;
        float heightPerDepth;
    };
    static NearView NearViewOf(const CameraView& camera);
    float NearFade(const ParticleBatch::Particle& drawn, const NearView& view) const;
    void Spawn();
    void Move(Particle& p, float dt, const glm::vec3& acceleration, bool& dead);
    bool Collide(Particle& p, const glm::vec3& from, const glm::vec3& to);
    void Report();
    float Draw(const glm::vec2& range);
    glm::vec3 ConeDirection();
    glm::vec3 ToWorld(const glm::vec3& p) const;
    glm::vec3 Acceleration() const;
    void Seed();
    void Reserve();
    // More than this is grown into as needed rather than held by every system from its start.
    static constexpr int MAX_RESERVED_PARTICLES = 1024;

    std::vector<Particle> particles;
    std::vector<ParticleCollisionEvent> collisions;
    std::vector<Object*> told;  // scratch of Report
    ParticleBatch batch;
    CollisionCallback onCollision;
    std::minstd_rand random;
    bool seeded = false;
    bool playing = false;
    float playTime = 0.0f;   // seconds since Play
    float rateCarry = 0.0f;  // fractional particles owed by the rate
};

}  // namespace engine
