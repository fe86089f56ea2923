/*
 * Drives a ParticleSystem by hand and checks emission, lifetime, motion, collisions and what it
 * submits for drawing. Each test calls Make for a detached object, sets the fields, then Wake to
 * publish it, and Step to advance the simulation by exact amounts without running a frame. Most
 * expected values can be worked out on paper from the step size. Collision tests add a
 * CollisionListener beside the system, which records each message together with the events read
 * back for it.
 */
#include <gtest/gtest.h>

#include <any>

#include "engine/core/Engine.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/scene/ParticleSystem.h"

namespace engine {
namespace {

// Receives the collision message the way an effect behaviour does and reads the points back.
class CollisionListener : public Behaviour {
    SALVO_COMPONENT(CollisionListener)
public:
    CollisionListener() = default;
    void Awake() override {
        // Registered while waking, before any step can send the message. The handler looks up the
        // system on its own object, so the listener must sit beside it.
        RegisterMessage<Object*>("OnParticleCollision", [this](Object* other) {
            auto* system = GetComponent<ParticleSystem>();
            std::vector<ParticleCollisionEvent> events;
            system->GetCollisionEvents(other, events);
            // The events are kept as a copy, because the system's own list lasts just one step.
            reports.push_back({other, events});
        });
    }
    struct Report {
        // Null when the particles met the sea.
        Object* other;
        std::vector<ParticleCollisionEvent> events;
    };
    std::vector<Report> reports;
};

// A particle system on its own object, set up by the test before it wakes.
class Particles : public ::testing::Test {
protected:
    // The object stays detached, so nothing wakes until Wake and a test can still change fields
    // that are read at that moment, such as playOnAwake and the seed.
    ParticleSystem& Make(const glm::vec3& at = glm::vec3(0.0f)) {
        object = engine.GetScene().CreateDetached("Effect");
        object->SetPosition(at);
        system = object->AddComponent<ParticleSystem>();
        system->randomSeed = 7;
        // No steady emission by default, so a test counts only the particles it asks for.
        system->rateOverTime = 0;
        return *system;
    }
    void Wake() { engine.GetScene().Publish(object); }
    // Steps of 1/10 s straight through the system (no frame loop needed).
    void Step(int steps, float dt = 0.1f) {
        for (int i = 0; i < steps; ++i) system->Simulate(dt);
    }

    Engine engine;
    // Both pointers are set by Make, so Wake and Step may be used only after it.
    Object* object = nullptr;
    ParticleSystem* system = nullptr;
};

TEST_F(Particles, BurstsFireAtTheirTimesInEveryCycle) {
    ParticleSystem& p = Make();
    p.duration = 1.0f;
    p.burstCount = 5;
    p.burstTime = 0.25f;
    p.burstCycles = 2;
    p.burstInterval = 0.5f;  // at 0.25 and 0.75 of each cycle
    // Far longer than the test, so no particle dies and the count shows the bursts alone.
    p.startLifetime = {10, 10};
    Wake();
    ASSERT_TRUE(p.IsPlaying()) << "plays on awake";
    // Bursts fall due at 0.25, 0.75 and 1.25 s. The checks at 0.2, 0.3, 0.8 and 1.3 s lie between
    // them, away from rounding at the burst times.
    Step(2);  // to 0.2 s
    EXPECT_EQ(p.ParticleCount(), 0);
    Step(1);  // 0.3
    EXPECT_EQ(p.ParticleCount(), 5);
    Step(5);  // 0.8
    EXPECT_EQ(p.ParticleCount(), 10);
    Step(5);  // 1.3: the next cycle's first burst
    EXPECT_EQ(p.ParticleCount(), 15);
}

TEST_F(Particles, RateEmissionKeepsItsFractionsAcrossSteps) {
    ParticleSystem& p = Make();
    p.rateOverTime = 20;
    p.startLifetime = {100, 100};
    Wake();
    // Three steps owe 1.875 particles, so one is out and 0.875 is carried over. Dropping the
    // fraction at each step would never emit any.
    Step(3, 1.0f / 32.0f);  // each step owes 0.625 particles
    EXPECT_EQ(p.ParticleCount(), 1);
    // 32 steps of 0.625 make exactly 20; both numbers are exact in binary, so no rounding can
    // shift the count.
    Step(29, 1.0f / 32.0f);  // 1 s in all
    EXPECT_EQ(p.ParticleCount(), 20);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem& p = Make();
    p.playOnAwake = false;
    p.startLifetime = {0.5f, 0.5f};
    Wake();
    p.Emit(4);
    // At 0.4 s all four are still alive; the next step brings their age to the full 0.5 s, which
    // already counts as dead.
    Step(4);
    EXPECT_EQ(p.ParticleCount(), 4);
    Step(1);
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(Particles, AOneShotSystemStopsEmittingAndThenStopsPlaying) {
    ParticleSystem& p = Make();
    p.looping = false;
    p.duration = 0.5f;
    p.rateOverTime = 8;
    p.startLifetime = {1, 1};
    Wake();
    // 8 per second for 0.5 s gives 4 particles, one for each 0.125 s step. Emission is over, yet
    // the system counts as playing while any of them live.
    Step(8, 0.125f);  // emission ended at 0.5 s; the first particle is 0.875 s old
    EXPECT_EQ(p.ParticleCount(), 4);
    EXPECT_TRUE(p.IsPlaying());
    // Now at 2 s: even the last particle, emitted by 0.5 s, has outlived its 1 s.
    Step(8, 0.125f);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_FALSE(p.IsAlive());
}

TEST_F(Particles, GravityAndStartSpeedGiveBallisticFlight) {
    ParticleSystem& p = Make({0, 10, 0});
    p.playOnAwake = false;
    p.spreadAngle = 0;
    p.direction = {0, 0, 1};
    p.startSpeed = {4, 4};
    p.gravityModifier = 0.5f;
    p.startLifetime = {10, 10};
    Wake();
    // The modifier scales the physics world's gravity, so 10 times 0.5 pulls the particle down at
    // 5.
    engine.GetPhysics().gravity = {0, -10, 0};
    p.Emit(1);
    Step(10);  // 1 s in 0.1 s steps
    glm::vec3 at = p.ParticlePositions().at(0);
    EXPECT_NEAR(at.z, 4.0f, 1e-4f);
    // Semi-implicit steps: the drop is 5 * (0.1^2) * (1 + 2 + ... + 10) = 2.75 under g = 5.
    EXPECT_NEAR(at.y, 10.0f - 2.75f, 1e-3f);
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
}

TEST_F(Particles, EmissionFollowsTheObjectsOrientationAndStaysInTheCone) {
    ParticleSystem& p = Make();
    p.playOnAwake = false;
    p.spreadAngle = 20;
    p.startSpeed = {1, 1};
    p.startLifetime = {10, 10};
    // Turning the object shows that direction is taken in its local space: with world axes the
    // particles would fly along +z and fail the check.
    object->SetEulerAngles({0, 90, 0});  // local +z is world +x
    p.direction = {0, 0, 1};
    Wake();
    p.Emit(50);
    Step(1, 1.0f);
    for (const glm::vec3& at : p.ParticlePositions()) {
        // The particles start at the origin, so a position also gives the direction of flight. The
        // spread is measured from the axis, so the cosine may not fall below that of 20 degrees,
        // about 0.94.
        float cosine = glm::dot(glm::normalize(at), glm::vec3(1, 0, 0));
        EXPECT_GE(cosine, std::cos(glm::radians(20.0f)) - 1e-4f) << at.x << " " << at.y << " " << at.z;
    }
}

TEST_F(Particles, TheSameSeedGivesTheSameEffect) {
    auto positions = [&](int seed) {
        // Each run has its own engine, so the seed is the only thing that differs between runs.
        Engine other;
        Object* o = other.GetScene().CreateDetached("Effect");
        auto* s = o->AddComponent<ParticleSystem>();
        s->randomSeed = seed;  // read when the system first plays, as it wakes
        s->spreadAngle = 60;
        s->startSpeed = {1, 9};
        other.GetScene().Publish(o);
        s->Emit(20);
        s->Simulate(0.5f);
        return s->ParticlePositions();
    };
    EXPECT_EQ(positions(3), positions(3));
    // Without this, a system that ignored its seed and always gave the same effect would pass.
    EXPECT_NE(positions(3), positions(4));
}

TEST_F(Particles, NoMoreThanMaxParticlesLive) {
    ParticleSystem& p = Make();
    p.playOnAwake = false;
    p.maxParticles = 12;
    Wake();
    // The 18 particles over the limit are dropped, and asking for too many is not an error.
    p.Emit(30);
    EXPECT_EQ(p.ParticleCount(), 12);
}

TEST_F(Particles, StopEndsEmissionAndClearRemovesTheLiveParticles) {
    ParticleSystem& p = Make();
    p.rateOverTime = 10;
    p.startLifetime = {10, 10};
    Wake();
    Step(5);
    p.Stop();
    // The count is read instead of assumed, since five steps of 0.1 s at 10 per second sit on a
    // rounding edge.
    int live = p.ParticleCount();
    Step(5);
    EXPECT_EQ(p.ParticleCount(), live) << "stopped: live particles stay, none join";
    EXPECT_TRUE(p.IsAlive());
    p.Clear();
    EXPECT_EQ(p.ParticleCount(), 0);
    p.Play();
    Step(5);
    EXPECT_GT(p.ParticleCount(), 0) << "play again starts a new cycle";
}

TEST_F(Particles, DeactivatingTheObjectClearsTheEffect) {
    ParticleSystem& p = Make();
    p.rateOverTime = 10;
    p.startLifetime = {10, 10};
    Wake();
    Step(5);
    // Unlike Stop, which lets live particles finish, deactivating removes them at once.
    object->SetActive(false);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(p.IsPlaying()) << "plays again when reactivated";
}

TEST_F(Particles, CrossingTheSeaReportsTheIntersectionAndKillsTheParticle) {
    ParticleSystem& p = Make({3, 2, 0});
    p.playOnAwake = false;
    p.collideWithSea = true;
    p.spreadAngle = 0;
    p.direction = {1, -1, 0};
    // The direction is normalised before the speed is applied. It has length sqrt(2), so a speed
    // of 10 * sqrt(2) gives 10 along each axis, and the particle goes from (3, 2) to (4, 1) to (5,
    // 0).
    p.startSpeed = {std::sqrt(2.0f) * 10, std::sqrt(2.0f) * 10};  // 10 across and 10 down per second
    auto* listener = object->AddComponent<CollisionListener>();
    Wake();
    p.Emit(1);
    Step(1);  // 1 down: above the sea
    EXPECT_TRUE(listener->reports.empty());
    Step(1);  // crosses y = 0
    ASSERT_EQ(listener->reports.size(), 1u);
    EXPECT_EQ(listener->reports[0].other, nullptr) << "the sea has no object";
    ASSERT_EQ(listener->reports[0].events.size(), 1u);
    const ParticleCollisionEvent& hit = listener->reports[0].events[0];
    EXPECT_TRUE(hit.sea);
    EXPECT_NEAR(hit.intersection.x, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.intersection.y, 0.0f, 1e-5f);
    EXPECT_EQ(p.ParticleCount(), 0);
    // The particle is already gone, but its event stays readable until the next step.
    EXPECT_EQ(p.CollisionEvents().size(), 1u);
    Step(1);
    EXPECT_TRUE(p.CollisionEvents().empty()) << "events last one step";
    EXPECT_EQ(listener->reports.size(), 1u);
}

TEST_F(Particles, ParticlesEnteringAVolumeReportItsObjectOncePerStep) {
    Object* ship = engine.GetScene().CreateObject("Ship");
    ship->SetPosition({0, 0, 10});
    // Centred at z = 10 with radius 2, so a particle coming along +z meets the surface at z = 8.
    ship->AddComponent<SphereVolume>()->radius = 2;
    ParticleSystem& p = Make();
    p.playOnAwake = false;
    p.collideWithVolumes = true;
    p.spreadAngle = 0;
    p.direction = {0, 0, 1};
    // 2.5 units a step: z is 2.5, 5 and 7.5 after three steps, and the fourth would end at the
    // sphere's centre.
    p.startSpeed = {25, 25};
    auto* listener = object->AddComponent<CollisionListener>();
    std::vector<glm::vec3> calledBack;
    p.SetCollisionCallback(
        [&](ParticleSystem&, const ParticleCollisionEvent& e) { calledBack.push_back(e.intersection); });
    Wake();
    p.Emit(3);
    Step(3);  // to z = 7.5: short of the sphere
    EXPECT_TRUE(listener->reports.empty());
    Step(1);  // 7.5 → 10: meets the sphere's surface at z = 8
    ASSERT_EQ(listener->reports.size(), 1u) << "three hits on one object: one message";
    EXPECT_EQ(listener->reports[0].other, ship);
    ASSERT_EQ(listener->reports[0].events.size(), 3u);
    for (const auto& e : listener->reports[0].events) {
        EXPECT_NEAR(e.intersection.z, 8.0f, 1e-3f);
        EXPECT_EQ(e.other.Get(), ship);
    }
    // The callback runs for each event, the message only once for each object hit.
    EXPECT_EQ(calledBack.size(), 3u);
    std::vector<ParticleCollisionEvent> none;
    // A null object asks for the sea's events, and the return value is their number.
    EXPECT_EQ(p.GetCollisionEvents(nullptr, none), 0) << "nothing met the sea";
}

TEST_F(Particles, BouncingParticlesLeaveTheSeaUpward) {
    ParticleSystem& p = Make({0, 1, 0});
    p.playOnAwake = false;
    p.collideWithSea = true;
    p.killOnCollision = false;
    p.bounce = 0.5f;
    p.collisionMessage = "";
    p.spreadAngle = 0;
    p.direction = {0, -1, 0};
    // One unit a step from a height of 1, so the first step already brings the particle to the
    // sea.
    p.startSpeed = {10, 10};
    Wake();
    p.Emit(1);
    Step(1);
    ASSERT_EQ(p.ParticleCount(), 1);
    // The hit is recorded even though the particle survives it.
    ASSERT_EQ(p.CollisionEvents().size(), 1u);
    glm::vec3 at = p.ParticlePositions()[0];
    EXPECT_GE(at.y, 0.0f);
    Step(1);
    // Bounce 0.5 turns 10 down into 5 up.
    EXPECT_GT(p.ParticlePositions()[0].y, at.y) << "moving up at half speed";
}

TEST_F(Particles, ColourAndSizeFollowTheLifetime) {
    ParticleSystem& p = Make();
    p.playOnAwake = false;
    p.startLifetime = {1, 1};
    p.startSize = {2, 2};
    p.sizeOverLifetime = {1, 0};
    p.startColour = {1, 1, 1, 1};
    p.endColour = {1, 0, 0, 0};
    p.startSpeed = {0, 0};
    p.material = std::make_shared<Material>();
    Wake();
    p.Emit(1);
    // A quarter of the 1 s lifetime. The size factor has gone from 1 to 0.75, giving 2 * 0.75 =
    // 1.5, and green and alpha have likewise fallen from 1 to 0.75.
    Step(1, 0.25f);
    RenderFrame frame;
    // Called directly, so the batch can be inspected without a renderer.
    p.Submit(frame, CameraView{});
    ASSERT_EQ(frame.particles.size(), 1u);
    const auto& drawn = frame.particles[0].batch->particles.at(0);
    EXPECT_NEAR(drawn.size, 1.5f, 1e-5f);
    EXPECT_NEAR(drawn.colour.y, 0.75f, 1e-5f);
    EXPECT_NEAR(drawn.colour.w, 0.75f, 1e-5f);
}

}  // namespace
}  // namespace engine
