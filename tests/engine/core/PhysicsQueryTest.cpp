/*
 * Checks sphere overlaps, linecasts and raycasts against trigger volumes placed in a fresh scene,
 * and the gravity a new engine starts with. The fixture's helpers place a volume at a known spot,
 * so the expected contacts can be worked out by hand. Most queries run straight after the
 * placement, without a frame in between. The registry test does run frames, because its volume and
 * overlap counts are read after the engine has updated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"

using namespace engine;

namespace {

class PhysicsQueryTest : public ::testing::Test {
protected:
    Engine engine;
    // Both references are taken from the engine, so it has to be declared above them: members are
    // initialised in declaration order.
    Scene& scene = engine.GetScene();
    Physics& physics = engine.GetPhysics();

    SphereVolume* Ball(const std::string& name, glm::vec3 position, float radius, Object* parent = nullptr) {
        Object* o = scene.CreateObject(name, parent);
        o->SetPosition(position);
        auto* v = o->AddComponent<SphereVolume>();
        v->radius = radius;
        return v;
    }
    // The size holds full edge lengths: a size of 2 centred on x = 2.5 spans 1.5 to 3.5. Angles
    // are in degrees.
    BoxVolume* Crate(const std::string& name, glm::vec3 position, glm::vec3 size, glm::vec3 euler = {}) {
        Object* o = scene.CreateObject(name);
        o->SetPosition(position);
        o->SetEulerAngles(euler);
        auto* v = o->AddComponent<BoxVolume>();
        v->size = size;
        return v;
    }
    static std::vector<std::string> Names(const std::vector<TriggerVolume*>& volumes) {
        std::vector<std::string> out;
        for (TriggerVolume* v : volumes) out.push_back(v->GetObject().name);
        return out;
    }
};

TEST_F(PhysicsQueryTest, OverlapSphereListsActiveVolumesItTouchesInCreationOrder) {
    Ball("far", {10, 0, 0}, 1);
    Crate("box", {2.5f, 0, 0}, {2, 2, 2});  // near face at x = 1.5
    Ball("near", {0, 1.5f, 0}, 0.5f);       // touches at y = 1
    // Its nearest point is exactly 1.5 away, so only being inactive keeps it out of the first
    // query; the next two are well in reach and left out for their own reasons.
    Ball("off", {0, 0, -2}, 0.5f)->GetObject().SetActive(false);
    Ball("disabled", {0, 0, 1}, 0.5f)->enabled = false;
    Ball("dying", {0, 0, 0.5f}, 0.5f);
    // No frame runs between this call and the queries, so an object already marked for destruction
    // must be skipped at once.
    scene.Destroy(scene.FindByName("dying"));
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 1.5f)), (std::vector<std::string>{"box", "near"}));
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 1.49f)), (std::vector<std::string>{"near"}));
}

TEST_F(PhysicsQueryTest, OverlapSphereOfZeroRadiusIsAPointTest) {
    // Turned 45 degrees, the box reaches 1.414 along x, so 1.3 is inside. The point (0.8, 0, 0.8)
    // lies 1.13 out along a face normal, past the face at 1, though an unturned box would hold it.
    Crate("box", {0, 0, 0}, {2, 2, 2}, {0, 45, 0});
    EXPECT_EQ(physics.OverlapSphere({1.3f, 0, 0}, 0.0f).size(), 1u);
    EXPECT_EQ(physics.OverlapSphere({0.8f, 0, 0.8f}, 0.0f).size(), 0u);
}

TEST_F(PhysicsQueryTest, OverlapSphereWithBadRadiusWarnsAndFindsNothing) {
    Ball("a", {0, 0, 0}, 1);
    LogCapture log;
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, -1.0f).empty());
    // NaN makes every ordered comparison false, so a plain test for a negative radius would let it
    // through.
    EXPECT_TRUE(physics.OverlapSphere({0, 0, 0}, std::nanf("")).empty());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "OverlapSphere"), 2);
}

TEST_F(PhysicsQueryTest, LinecastReportsTheNearestVolumeWithPointNormalAndDistance) {
    // Created first but reached at x = 5, so a result picked by creation order instead of distance
    // would fail here.
    Ball("second", {6, 0, 0}, 1);
    Crate("first", {3, 0, 0}, {1, 1, 1});
    Ball("behind", {-3, 0, 0}, 1);
    std::optional<RaycastHit> hit = physics.Linecast({0, 0, 0}, {10, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "first");
    EXPECT_EQ(hit->volume, scene.FindByName("first")->GetComponent<BoxVolume>());
    EXPECT_NEAR(glm::distance(hit->point, glm::vec3(2.5f, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(-1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-5f);
}

TEST_F(PhysicsQueryTest, LinecastStopsAtItsEndAndSkipsInactiveVolumes) {
    Ball("ahead", {5, 0, 0}, 1);
    Ball("off", {2, 0, 0}, 0.5f)->GetObject().SetActive(false);
    // The ball's near surface is at x = 4: a segment ending at 3.9 falls short, and one ending
    // exactly on the surface counts as a hit.
    EXPECT_FALSE(physics.Linecast({0, 0, 0}, {3.9f, 0, 0}));
    std::optional<RaycastHit> hit = physics.Linecast({0, 0, 0}, {4.0f, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "ahead");
}

TEST_F(PhysicsQueryTest, LinecastPassesThroughTheIgnoredObjectAndItsChildren) {
    SphereVolume* hull = Ball("ship", {0, 0, 0}, 1);
    // The turret covers z = 1 to 2, between ship and target, so ignoring the ship alone would
    // report the turret.
    Ball("turret", {0, 0, 1.5f}, 0.5f, &hull->GetObject());
    Ball("target", {0, 0, 10}, 1);
    std::optional<RaycastHit> hit = physics.Linecast({0, 0, 0}, {0, 0, 20}, &hull->GetObject());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "target");
    hit = physics.Linecast({0, 0, 0}, {0, 0, 20});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name, "ship");
    EXPECT_FLOAT_EQ(hit->distance, 0.0f);  // starts inside
}

TEST_F(PhysicsQueryTest, RaycastTakesAnyDirectionLengthAndRefusesNone) {
    Crate("wall", {0, 0, 8}, {10, 10, 2}, {0, 0, 30});
    // The direction is a quarter unit long, yet the distance comes back in world units: the near
    // face is at 8 - 1 = 7. The wall's turn about z leaves that face's normal unchanged.
    std::optional<RaycastHit> hit = physics.Raycast({0, 0, 0}, {0, 0, 0.25f}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 7.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, 6.9f));
    LogCapture log;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, 100.0f));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, std::nanf("")));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Raycast"), 2);
}

TEST_F(PhysicsQueryTest, VolumesLeaveTheRegistryWhenDestroyedAndWithTheScene) {
    Ball("a", {0, 0, 0}, 1);
    SphereVolume* b = Ball("b", {0.5f, 0, 0}, 1);
    Ball("c", {0.2f, 0, 0}, 1);
    // The centres are at most 0.5 apart with radii of 1, so all three pairs overlap; without b
    // only the pair a and c is left.
    engine.RunFrames(2);
    EXPECT_EQ(physics.VolumeCount(), 3u);
    EXPECT_EQ(physics.OverlapCount(), 3u);
    scene.Destroy(b);
    engine.Frame();
    EXPECT_EQ(physics.VolumeCount(), 2u);
    EXPECT_EQ(physics.OverlapCount(), 1u);
    EXPECT_EQ(Names(physics.OverlapSphere({0, 0, 0}, 0.1f)), (std::vector<std::string>{"a", "c"}));
    scene.DestroyAllButSurvivors();
    engine.Frame();
    EXPECT_EQ(physics.VolumeCount(), 0u);
    EXPECT_EQ(physics.OverlapCount(), 0u);
}

TEST(PhysicsTest, GravityDefaultsToEarth) {
    Engine engine;
    EXPECT_EQ(engine.GetPhysics().gravity, glm::vec3(0.0f, -9.81f, 0.0f));
}

}  // namespace
