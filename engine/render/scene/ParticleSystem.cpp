/*
 * Simulates one effect's particles and turns them into quads. Each step moves the live particles
 * first, then emits what the elapsed time owes through bursts and the rate, and reports collisions
 * last; Submit later builds a batch from the particles still alive. Positions and velocities are
 * kept in world or object space as worldSpace says, and ToWorld converts positions for collision
 * and drawing. Evaluating the keys relies on the sorting done in Play, and every draw relies on
 * the generator having been seeded by Play or Emit.
 */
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

// Floor for the cycle length, which EmitBursts divides by: a duration of 0 acts as 0.01 s.
constexpr float MIN_DURATION = 0.01f;
// Distance a bounced particle is set off the surface. Left exactly on the sea plane, it would fail
// the "from above" test of its next step and sink through unreported.
constexpr float SURFACE_OFFSET = 1e-3f;
// Below this alpha a particle adds nothing to an 8-bit colour under either blend: it is not drawn.
constexpr float UNSEEN_ALPHA = 1.0f / 512.0f;

// Seeds for systems without their own, handed out in the order systems first play (frame thread),
// so a reproducible run stays reproducible.
std::uint32_t NextSeed() {
    static std::atomic<std::uint32_t> counter{0};
    // The count starts at 1, so the first seed is not 0. The factor is odd, so different counts
    // give different seeds until the 32-bit counter wraps.
    return (counter.fetch_add(1) + 1) * 2654435761u;
}

// Expects a unit axis. The helper switches to x when the axis lies close to y, since the cross
// product of near-parallel vectors is too short to normalise.
glm::vec3 AnyPerpendicular(const glm::vec3& axis) {
    glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(axis, helper));
}

}  // namespace

// Members are listed by hand, so a new setting must be added here too or copies fall back to its
// default. Particles, clocks and the seeded flag are left out, so a copy seeds itself at its own
// first Play or Emit.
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
      colourKeys(other.colourKeys),
      alphaKeys(other.alphaKeys),
      sizeKeys(other.sizeKeys),
      speedKeys(other.speedKeys),
      gravityModifier(other.gravityModifier),
      drag(other.drag),
      sheetColumns(other.sheetColumns),
      sheetRows(other.sheetRows),
      frameFirst(other.frameFirst),
      frameLast(other.frameLast),
      frameCycles(other.frameCycles),
      stretch(other.stretch),
      nearFade(other.nearFade),
      direction(other.direction),
      spreadAngle(other.spreadAngle),
      shapeRadius(other.shapeRadius),
      rateOverTime(other.rateOverTime),
      burstCount(other.burstCount),
      burstTime(other.burstTime),
      burstCycles(other.burstCycles),
      burstInterval(other.burstInterval),
      bursts(other.bursts),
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
    // Takes effect only once, so a system that is stopped and played again goes on with its random
    // sequence instead of repeating it.
    Seed();
    // Keys written out of order still read as a line through them in time order.
    ParticleKeys::Sort(colourKeys);
    ParticleKeys::Sort(alphaKeys);
    ParticleKeys::Sort(sizeKeys);
    ParticleKeys::Sort(speedKeys);
    playing = true;
    playTime = 0.0f;
    rateCarry = 0.0f;
    Reserve();
}

// The room an effect needs is made as it starts, so emitting and colliding later in its life (in
// frames where nothing starts) never grows a list.
void ParticleSystem::Reserve() {
    // The clamp also turns a negative maxParticles into 0, which the cast to an unsigned size
    // would otherwise make enormous.
    const auto room = static_cast<std::size_t>(std::clamp(maxParticles, 0, MAX_RESERVED_PARTICLES));
    particles.reserve(room);
    batch.Reserve(room);
    // A step records at most one event per moved particle, so the particles' room is enough here
    // as well.
    if (collideWithSea || collideWithVolumes) collisions.reserve(room);
}

void ParticleSystem::ReserveUnder(const Object& root) {
    for (ParticleSystem* system : root.GetComponentsInChildren<ParticleSystem>(true)) system->Reserve();
}

// Without clear the particles stay, and Simulate keeps moving them because it rests only when
// nothing plays and none are left.
void ParticleSystem::Stop(bool clear) {
    playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles.clear(); }

// Seeds first because it may be called before any Play. Spawn enforces maxParticles, so fewer than
// count may appear; a zero or negative count emits nothing.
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

std::vector<ParticleBatch::Particle> ParticleSystem::DrawnParticles() const {
    std::vector<ParticleBatch::Particle> out;
    out.reserve(particles.size());
    for (const Particle& p : particles) out.push_back(Drawn(p));
    return out;
}

std::vector<glm::vec2> ParticleSystem::ParticleAges() const {
    std::vector<glm::vec2> out;
    out.reserve(particles.size());
    for (const Particle& p : particles) out.emplace_back(p.age, p.lifetime);
    return out;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// Clearing here means an effect enabled again does not show particles left from before.
void ParticleSystem::OnDisable() { Stop(true); }

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

void ParticleSystem::Simulate(float dt) {
    // Cleared ahead of the early return, so a step of zero length also drops the previous events.
    collisions.clear();
    // The object check must come before Acceleration, which uses the object without testing it.
    if (dt <= 0.0f || (!playing && particles.empty()) || !ObjectPtr()) return;
    glm::vec3 acceleration = Acceleration();
    for (std::size_t i = 0; i < particles.size();) {
        bool dead = false;
        Move(particles[i], dt, acceleration, dead);
        if (dead) {
            // The last particle fills the gap and i stays put, so the moved one still gets its
            // step. This keeps removal cheap but changes the particles' order.
            particles[i] = particles.back();
            particles.pop_back();
        } else {
            ++i;
        }
    }
    // Emitting after the move means new particles stay at their birth place and age 0 until the
    // next step.
    if (playing) EmitDue(dt);
    if (playing && !looping && playTime - startDelay >= std::max(duration, MIN_DURATION) && particles.empty())
        playing = false;
    // Comes last because callbacks may step or change the system, which must not happen while the
    // loop above walks the particles.
    if (!collisions.empty()) Report();
}

// Works on the stretch of emission time this step covers, counted from the end of startDelay.
// playTime advances even when nothing is due, as Simulate needs it to tell when a single cycle is
// over.
void ParticleSystem::EmitDue(float dt) {
    float cycle = std::max(duration, MIN_DURATION);
    float from = playTime - startDelay;
    playTime += dt;
    float to = playTime - startDelay;
    // A single cycle ends here: once from has passed the cycle's end, the test below finds an
    // empty range and nothing more is emitted.
    if (!looping) to = std::min(to, cycle);
    if (to <= 0.0f || from >= to) return;
    from = std::max(from, 0.0f);
    EmitBursts(from, to);
    // The fraction is carried over so that slow rates still emit at short steps. At 10 per second
    // and steps of 0.016 s each step adds 0.16; the seventh reaches 1.12, emits one particle and
    // keeps 0.12.
    rateCarry += std::max(rateOverTime, 0.0f) * (to - from);
    int due = static_cast<int>(rateCarry);
    rateCarry -= static_cast<float>(due);
    for (int i = 0; i < due; ++i) Spawn();
}

// Bursts due in [from, to) of emission time, over every cycle that range touches.
void ParticleSystem::EmitBursts(float from, float to) {
    float cycle = std::max(duration, MIN_DURATION);
    // With a 5 s cycle, a step from 4.9 to 5.1 touches cycles 0 and 1, so a burst at time 0 fires
    // again at 5.0. Without looping only cycle 0 counts.
    auto first = static_cast<int>(std::floor(from / cycle));
    auto last = looping ? static_cast<int>(std::floor(to / cycle)) : 0;
    EmitBurst({burstTime, burstCount, burstCycles, burstInterval}, first, last, from, to);
    // By index: an emission never changes the list, but a copy would cost every step.
    for (std::size_t i = 0; i < bursts.size(); ++i) EmitBurst(bursts[i], first, last, from, to);
}

void ParticleSystem::EmitBurst(const ParticleBurst& burst, int firstCycle, int lastCycle, float from, float to) {
    if (burst.count <= 0 || burst.cycles <= 0) return;
    float cycle = std::max(duration, MIN_DURATION);
    for (int c = firstCycle; c <= lastCycle; ++c)
        for (int k = 0; k < burst.cycles; ++k) {
            float offset = std::max(burst.time, 0.0f) + static_cast<float>(k) * std::max(burst.interval, 0.0f);
            // Offsets never decrease with k, so the rest of the repeats would be late too. A
            // repeat past the cycle's end is dropped rather than carried into the next cycle.
            if (offset >= cycle) break;
            float at = static_cast<float>(c) * cycle + offset;
            // The range is half open, so a burst that falls on the border between two steps fires
            // in the later one only. With a 5 s cycle, burst time 1 and interval 0.5, the second
            // repeat of cycle 2 is due at 11.5.
            if (at >= from && at < to) Emit(burst.count);
        }
}

void ParticleSystem::Spawn() {
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    Particle p;
    // An even z with an even angle spreads points evenly over a sphere's surface; the cube root
    // then spreads them evenly through its volume. A draw of 0.125 gives radius 0.5, as the inner
    // half of the radius holds an eighth of the volume.
    float theta = 2.0f * glm::pi<float>() * Draw({0.0f, 1.0f});
    float z = Draw({-1.0f, 1.0f});
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    glm::vec3 inSphere = glm::vec3(r * std::cos(theta), z, r * std::sin(theta)) * std::cbrt(Draw({0.0f, 1.0f}));
    glm::vec3 offset = inSphere * std::max(shapeRadius, 0.0f);
    glm::vec3 heading = ConeDirection() * Draw(startSpeed);
    if (worldSpace) {
        // In world space the object's placement is applied once, at birth, so later movement of
        // the object leaves the particle alone.
        glm::quat rotation = GetObject().Rotation();
        p.position = GetObject().Position() + rotation * offset;
        p.velocity = rotation * heading;
    } else {
        p.position = offset;
        p.velocity = heading;
    }
    // The floor keeps the lifetime above zero, because age is divided by it wherever keys are
    // evaluated.
    p.lifetime = std::max(Draw(startLifetime), 1e-3f);
    p.size = Draw(startSize);
    p.rotation = Draw(startRotation);
    p.spin = Draw(rotationSpeed);
    // Frames 4 to 7 give a span of 4; a draw of 2.4 holds frame 6. Draw can return the top of its
    // range, hence the limit to span - 1 below.
    int span = std::max(frameLast - frameFirst, 0) + 1;
    p.frame = frameFirst;
    // Drawn only when used, so systems without a sheet keep the random sequence they always had.
    if (frameCycles <= 0.0f && span > 1)
        p.frame += std::min(static_cast<int>(Draw({0.0f, static_cast<float>(span)})), span - 1);
    particles.push_back(p);
}

void ParticleSystem::Move(Particle& p, float dt, const glm::vec3& acceleration, bool& dead) {
    p.age += dt;
    if (p.age >= p.lifetime) {
        dead = true;
        return;
    }
    p.fall += acceleration * dt;
    // Held at 0 so that strong drag or a long step stops the particle instead of reversing it.
    // Drag 2 over 0.1 s keeps 0.8 of the speed.
    float kept = std::max(0.0f, 1.0f - drag * dt);
    p.velocity *= kept;
    p.fall *= kept;
    p.rotation += p.spin * dt;
    glm::vec3 next = p.position + Motion(p) * dt;
    // The test needs the old position, so next is stored only when nothing was hit. On a hit
    // Collide has already placed the particle, and the rest of the step is given up.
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
        // Share of the step done at the plane: falling from 3 to -1 with the sea at 0 gives 3 / 4
        // = 0.75. nearest shrinks by the same share, so a volume replaces the sea hit only if it
        // is met no later.
        float t = (from.y - seaLevel) / (from.y - to.y);
        hit = ParticleCollisionEvent{from + (to - from) * t, {0, 1, 0}, Motion(p), {}, true};
        nearest *= t;
    }
    if (collideWithVolumes) {
        const Physics& physics = GetObject().GetScene().GetEngine().GetPhysics();
        // A particle already inside a volume entered it earlier (or was born there): no new report.
        auto met = physics.Linecast(from, to, &GetObject());
        if (met && met->distance > 0.0f && met->distance <= nearest)
            hit = ParticleCollisionEvent{met->point, met->normal, Motion(p), met->object, false};
    }
    if (!hit) return false;
    collisions.push_back(*hit);
    glm::vec3 rest = hit->intersection + hit->normal * SURFACE_OFFSET;
    p.position = worldSpace ? rest : GetObject().InverseTransformPoint(rest);
    // The bounce becomes the new start velocity: gravity starts adding afresh, and the speed
    // keys scale it back to what the particle had.
    float scale = ParticleKeys::Evaluate(speedKeys, p.age / p.lifetime, 1.0f);
    // Reads velocity and fall together, so it must run before either is overwritten. If the speed
    // keys stand at 0.5, a bounced speed of 3 is stored as 6 and Motion gives 3 again; a scale
    // near zero is not divided by.
    glm::vec3 bounced = glm::reflect(Motion(p), hit->normal) * std::max(bounce, 0.0f);
    p.velocity = scale > 1e-4f ? bounced / scale : bounced;
    p.fall = glm::vec3(0.0f);
    return true;
}

// Ten particles hitting the sea in one step give ten callbacks but one message. The object is
// tested again after the callbacks, before it is asked to send.
void ParticleSystem::Report() {
    // Indexes, with the size read again each time: a callback or receiver may step the system.
    if (onCollision)
        for (std::size_t i = 0; i < collisions.size(); ++i) onCollision(*this, ParticleCollisionEvent(collisions[i]));
    if (collisionMessage.empty() || !ObjectPtr()) return;
    told.clear();
    bool toldSea = false;
    for (std::size_t i = 0; i < collisions.size(); ++i) {
        // Both values are taken out before SendMessage, since a receiver that steps the system
        // clears the list.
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
    // Sea events are picked by their flag, not by a null object, so a volume event whose object
    // reads null is not counted as sea.
    for (const ParticleCollisionEvent& event : collisions)
        if (other ? event.other.Get() == other : event.sea) out.push_back(event);
    return static_cast<int>(out.size());
}

void ParticleSystem::Submit(RenderFrame& frame, const CameraView& camera) {
    if (!material || particles.empty()) return;
    batch.particles.clear();
    // Alpha blending depends on the order quads are drawn in, so only that mode asks for sorting.
    batch.sortFarToNear = material->blend == BlendMode::ALPHA;
    const NearView view = NearViewOf(camera);
    for (const Particle& p : particles) {
        ParticleBatch::Particle drawn = Drawn(p);
        drawn.colour.w *= NearFade(drawn, view);
        if (drawn.colour.w * material->colour.w >= UNSEEN_ALPHA) batch.particles.push_back(drawn);
    }
    // The frame stores addresses, which is why the batch is a member: it must stay alive and
    // unchanged until the frame has used it.
    if (!batch.particles.empty()) frame.particles.push_back({&batch, material.get()});
}

// The camera's part of the near fade, worked out once a frame rather than once a particle.
ParticleSystem::NearView ParticleSystem::NearViewOf(const CameraView& camera) {
    // The view's height at depth 1 is twice the tangent of half the field of view: 90 degrees
    // gives 2, so a quad of size 1 at depth 2 fills a quarter of the height.
    return {camera.position, camera.Forward(), camera.nearClip,
            2.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f)};
}

float ParticleSystem::NearFade(const ParticleBatch::Particle& drawn, const NearView& view) const {
    if (nearFade.y <= 0.0f) return 1.0f;
    const float depth = glm::dot(drawn.position - view.position, view.forward);
    if (depth <= view.nearClip) return 0.0f;  // wholly clipped: a quad faces the camera
    const float share = drawn.size / (depth * view.heightPerDepth);
    // Taking the smaller value copes with a start above the end, which becomes a sharp cut at
    // nearFade.y. Past both tests the divisor is positive: with (0.5, 1) a share of 0.75 leaves
    // 0.5.
    const float from = std::min(nearFade.x, nearFade.y);
    if (share <= from) return 1.0f;
    if (share >= nearFade.y) return 0.0f;
    return 1.0f - (share - from) / (nearFade.y - from);
}

// Pairs are blended linearly as the fallback for missing keys: sizes (1, 3) at a quarter of the
// life give 1.5. Alpha keys multiply whichever colour was chosen.
ParticleBatch::Particle ParticleSystem::Drawn(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    float sizeFactor =
        ParticleKeys::Evaluate(sizeKeys, t, sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
    glm::vec4 colour = ParticleKeys::Evaluate(colourKeys, t, startColour + (endColour - startColour) * t);
    colour.w *= ParticleKeys::Evaluate(alphaKeys, t, 1.0f);
    ParticleBatch::Particle out;
    out.position = ToWorld(p.position);
    out.size = p.size * sizeFactor;
    out.colour = colour;
    out.rotation = p.rotation;
    out.uv = UvRect(p, t);
    if (stretch > 0.0f) {
        glm::vec3 motion = Motion(p);
        // Object-space motion is turned into world space to match the position; stretch and
        // velocity are left at their defaults when unused.
        out.velocity = worldSpace || !ObjectPtr() ? motion : GetObject().Rotation() * motion;
        out.stretch = stretch;
    }
    return out;
}

glm::vec4 ParticleSystem::UvRect(const Particle& p, float t) const {
    int columns = std::max(sheetColumns, 1), rows = std::max(sheetRows, 1);
    if (columns == 1 && rows == 1) return {0.0f, 0.0f, 1.0f, 1.0f};
    int frames = columns * rows;
    int first = std::clamp(frameFirst, 0, frames - 1);
    int span = std::clamp(frameLast, first, frames - 1) - first + 1;
    int frame = p.frame;
    if (frameCycles > 0.0f) {
        // Holding t under 1 keeps a dying particle on its last frame: one cycle of 4 frames gives
        // 3.9996, so step 3, where t = 1 would give 4 and wrap to the first.
        auto step = static_cast<int>(std::floor(std::min(t, 0.9999f) * frameCycles * static_cast<float>(span)));
        frame = first + step % span;
    }
    // A frame held since birth was not checked against the sheet, so it is limited here.
    frame = std::clamp(frame, 0, frames - 1);
    float w = 1.0f / static_cast<float>(columns), h = 1.0f / static_cast<float>(rows);
    // Rows are counted from the top of the picture; v runs from its bottom row.
    float u0 = static_cast<float>(frame % columns) * w;
    // On a sheet of 4 columns and 2 rows, frame 5 is column 1 of the lower row: u from 0.25 to
    // 0.5, v from 0 to 0.5.
    float v0 = 1.0f - static_cast<float>(frame / columns + 1) * h;
    return {u0, v0, u0 + w, v0 + h};
}

// Speed keys scale only the start velocity; what gravity added joins unscaled.
glm::vec3 ParticleSystem::Motion(const Particle& p) const {
    return p.velocity * ParticleKeys::Evaluate(speedKeys, p.age / p.lifetime, 1.0f) + p.fall;
}

// Both ends can be returned. A range with equal ends still uses up a number, so changing a range
// does not shift the draws after it.
float ParticleSystem::Draw(const glm::vec2& range) {
    constexpr float SPAN = static_cast<float>(std::minstd_rand::max() - std::minstd_rand::min());
    float u = static_cast<float>(random() - std::minstd_rand::min()) / SPAN;
    return range.x + (range.y - range.x) * u;
}

glm::vec3 ParticleSystem::ConeDirection() {
    float length = glm::length(direction);
    // A direction of zero length cannot be normalised, so it falls back to straight up.
    glm::vec3 axis = length > 1e-6f ? direction / length : glm::vec3(0, 1, 0);
    float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
    // Drawing the cosine evenly, not the angle, spreads headings evenly over the cone's cap
    // instead of crowding its axis. At 60 degrees a draw of 0.5 gives cosine 0.75, about 41
    // degrees; at 180 the whole sphere is covered.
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
    // Gravity is a world vector, so it is turned back into object space for particles simulated
    // there.
    return worldSpace ? gravity : glm::inverse(GetObject().Rotation()) * gravity;
}

void ParticleSystem::Seed() {
    if (seeded) return;
    seeded = true;
    random.seed(randomSeed != 0 ? static_cast<std::uint32_t>(randomSeed) : NextSeed());
}

void ParticleSystem::Resources(std::vector<WarmUpItem>& into) const {
    // The null mesh marks an entry with only a material.
    if (material) into.push_back({nullptr, material});
}

}  // namespace engine
