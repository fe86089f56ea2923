/*
 * Checks the pooled sea tiles and the camera by running small worlds and reading back positions,
 * active flags and logged warnings. Pools are described on a detached host, published, and built
 * on the next frame, so the list must be complete before publishing. Tests then take tiles by name
 * through the pooler or at random through the spawner, which leaves its latest tile in
 * `objectToSpawn`. Tests that need a scene make their own world, so no pool state passes between
 * them.
 */
#include <gtest/gtest.h>

#include <set>

#include "OpponentsWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Prefab.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Tween.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/EnvironmentSpawn.h"
#include "game/battle/LevelController.h"
#include "game/battle/ObjectPooler.h"
#include "game/battle/ObjectSpawner.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"

using namespace game;

using opptest::OpponentsWorld;

namespace {

// A pooler with the nine test tiles, `size` copies each, as the main scene places it.
ObjectPooler& PlacePooler(OpponentsWorld& w, int size, int kinds = 9) {
    engine::Object* host = w.Scene().CreateDetached("ObjectPooler");
    auto* pooler = host->AddComponent<ObjectPooler>();
    // Kinds count from 1, and kind n pairs the pool name with prefab Tile n.
    for (int n = 1; n <= kinds; ++n) {
        ObjectPooler::Pool pool;
        pool.type = ObjectSpawner::KindName(n);
        pool.prefab.Reset("Prefabs/Tiles/Tile" + std::to_string(n),
                          engine::Prefab::Load(w.world.Resources(), "Prefabs/Tiles/Tile" + std::to_string(n)));
        pool.size = size;
        pooler->pools.push_back(std::move(pool));
    }
    w.Scene().Publish(host);
    w.Frames(1);  // pools are built when the scene starts
    return *pooler;
}

// Which tile kind an object of the pools is.
int KindOf(ObjectPooler& pooler, engine::Object* tile) {
    // Finds the tile by identity, then reads the number after the four letters of the pool name:
    // "Envi7" gives 7. Since kinds start at 1, 0 means the tile is in no pool.
    for (auto& [type, queue] : pooler.poolDictionary)
        for (auto& object : queue)
            if (object.Get() == tile) return std::stoi(type.substr(4));
    return 0;
}

TEST(SeaTiles, GroupBaseFollowsTheLevel) {
    // The base steps 0, 3, 6 every ten levels and wraps after 30. Level 41 is in the fifth block,
    // (41 - 1) / 10 = 4, and 4 mod 3 = 1, so its base is 3. The cases sit on both sides of the
    // block edges.
    const std::pair<int, int> cases[] = {{1, 0},  {10, 0}, {11, 3}, {20, 3}, {21, 6},
                                         {30, 6}, {31, 0}, {41, 3}, {60, 6}, {61, 0}};
    for (auto [level, base] : cases) EXPECT_EQ(ObjectSpawner::GroupBase(level), base) << level;
}

TEST(SeaTiles, SpawnGroundDrawsEveryKindOfTheGroupOnly) {
    // A group is the three kinds after its base: level 25 has base 6, hence 7, 8 and 9.
    const std::pair<int, std::set<int>> cases[] = {{10, {1, 2, 3}}, {11, {4, 5, 6}}, {31, {1, 2, 3}}, {25, {7, 8, 9}}};
    for (const auto& [level, kinds] : cases) {
        OpponentsWorld w;
        w.SetLevel(level);
        ObjectPooler& pooler = PlacePooler(w, 2);
        engine::Random::Seed(static_cast<std::uint64_t>(level));
        std::set<int> seen;
        // With three equally likely kinds, 60 draws miss one with a chance of about 1 in 10
        // billion, and the seed makes each run repeat. Comparing whole sets catches both a missing
        // kind and a foreign one.
        for (int i = 0; i < 60; ++i) {
            ObjectSpawner::Instance()->SpawnGround(200);
            seen.insert(KindOf(pooler, pooler.objectToSpawn.Get()));
        }
        EXPECT_EQ(seen, kinds) << "level " << level;
    }
}

TEST(SeaTiles, SizeTwoPoolAlternates) {
    OpponentsWorld w;
    ObjectPooler& pooler = PlacePooler(w, 2, 1);
    EXPECT_EQ(pooler.allEnvis.size(), 2u);
    for (auto& tile : pooler.allEnvis) EXPECT_FALSE(tile->ActiveSelf()) << "made hidden";
    engine::Object* first = pooler.spawnFromPool("Envi1", {0, 0, 10}, {0, 0, 0});
    engine::Object* second = pooler.spawnFromPool("Envi1", {0, 0, 20}, {0, 0, 0});
    // The third request takes back the oldest tile although it is still showing. The new angle
    // proves that rotation is overwritten along with position.
    engine::Object* third = pooler.spawnFromPool("Envi1", {0, 0, 30}, {0, 90, 0});
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);
    EXPECT_EQ(first->Position(), glm::vec3(0, 0, 30));
    EXPECT_NEAR(first->EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(first->ActiveSelf());
    pooler.Reset();
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(second->ActiveSelf());
}

TEST(SeaTiles, MissingKindWarnsAndLaysNothing) {
    OpponentsWorld w;
    ObjectPooler& pooler = PlacePooler(w, 1, 1);
    engine::LogCapture log;
    EXPECT_EQ(pooler.spawnFromPool("Envi4", {0, 0, 0}, {0, 0, 0}), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "Pool with type: Envi4 doesn't exist"), 1);
}

// The second "Envi1" logs a warning and ends the whole build, so the valid "Envi2" after it gets
// no pool and just one tile exists.
TEST(SeaTiles, DuplicateKindStopsTheBuild) {
    OpponentsWorld w;
    engine::Object* host = w.Scene().CreateDetached("ObjectPooler");
    auto* pooler = host->AddComponent<ObjectPooler>();
    for (const char* type : {"Envi1", "Envi1", "Envi2"}) {
        ObjectPooler::Pool pool;
        pool.type = type;
        pool.prefab.Reset("Prefabs/Tiles/Tile1", engine::Prefab::Load(w.world.Resources(), "Prefabs/Tiles/Tile1"));
        pool.size = 1;
        pooler->pools.push_back(std::move(pool));
    }
    // Capturing starts before publishing because the warning comes while the pools are built.
    engine::LogCapture log;
    w.Scene().Publish(host);
    w.Frames(1);
    EXPECT_EQ(pooler->allEnvis.size(), 1u);
    EXPECT_EQ(pooler->poolDictionary.count("Envi2"), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "Envi1"), 1);
}

TEST(SeaTiles, StageSetUpLaysTwoTilesAndCrossingLaysTheNext) {
    OpponentsWorld w;
    // Four copies per kind, so even three draws of the same kind cannot pull back a tile already
    // on the route.
    ObjectPooler& pooler = PlacePooler(w, 4);
    engine::Object* root = engine::Prefab::Instantiate(w.world.Resources(), "Prefabs/Stages/OneNode");
    ASSERT_NE(root, nullptr);
    LevelController* level = root->GetComponent<LevelController>();
    w.game->SetLevelController(level);
    // Placed before Init, as the first tile is expected at the vessel's z of 50 and the second 200
    // further on.
    root->Find("Vessel")->SetPosition({0, 0, 50});
    level->Init();
    std::vector<float> laid;
    for (auto& tile : pooler.allEnvis)
        if (tile->ActiveSelf()) laid.push_back(tile->Position().z);
    // `allEnvis` is not ordered by position, so the z values are sorted before comparing.
    std::sort(laid.begin(), laid.end());
    EXPECT_EQ(laid, (std::vector<float>{50.0f, 250.0f}));

    // The vessel reaches the first tile's trigger (200 along it): the next tile lies 200 ahead of it.
    engine::Object* vessel = root->Find("Vessel");
    // The volume gives the vessel something to touch the trigger with. At z 250 it sets off one
    // new tile at 250 + 200 = 450, while the tile at 50 stays.
    vessel->AddComponent<engine::SphereVolume>()->radius = 1;
    vessel->SetPosition({0, 0, 250});
    w.Frames(3);
    laid.clear();
    for (auto& tile : pooler.allEnvis)
        if (tile->ActiveSelf()) laid.push_back(tile->Position().z);
    std::sort(laid.begin(), laid.end());
    EXPECT_EQ(laid, (std::vector<float>{50.0f, 250.0f, 450.0f})) << "one new tile, the route unbroken";
}

TEST(SeaTiles, ReusedTileGetsItsTriggerBack) {
    OpponentsWorld w;
    // One copy per kind, so the next draw of "Envi1" must hand back this same tile.
    ObjectPooler& pooler = PlacePooler(w, 1);
    engine::Object* tile = pooler.spawnFromPool("Envi1", {0, 0, 0}, {0, 0, 0});
    engine::Object* trigger = tile->Find("Trigger");
    ASSERT_NE(trigger, nullptr);
    trigger->SetActive(false);  // spent, as after the vessel crossed it
    engine::Random::Seed(4);
    // The condition itself spawns: it keeps drawing until the random kind is "Envi1" again, and a
    // negative result means that never happened within the limit.
    ASSERT_GE(w.RunUntil(
                  [&] {
                      ObjectSpawner::Instance()->SpawnGround(0);
                      return pooler.objectToSpawn.Get() == tile;
                  },
                  100),
              0);
    EXPECT_TRUE(trigger->ActiveSelf());
}

TEST(Camera, FollowsUntilTheVesselSinks) {
    OpponentsWorld w;
    engine::Object* camera = &w.game->camMove->GetObject();
    w.game->camMove->ResetCam();
    w.player->SetPosition({1, 0, 40});
    w.Frames(1);
    EXPECT_EQ(camera->LocalPosition(), glm::vec3(1, 0, 40) + Tuning{}.menuCameraOffset);
    // With its target destroyed, the camera must hold its last position rather than jump or fail.
    w.Scene().Destroy(w.player);
    w.Frames(2);
    EXPECT_EQ(camera->LocalPosition(), glm::vec3(1, 0, 40) + Tuning{}.menuCameraOffset);
}

TEST(Camera, StartCamLandsOnTheBattleView) {
    OpponentsWorld w;
    CameraMovement& follow = dynamic_cast<CameraMovement&>(*w.game->camMove);
    follow.GetObject().SetEulerAngles({15, -131, 0});
    follow.ResetCam();
    follow.StartCam();
    // Halfway through, the offset must still be on its way; after 61 frames in all it must equal
    // the battle offset exactly.
    w.Frames(30);
    EXPECT_NE(follow.offset, Tuning{}.battleCameraOffset) << "a swing, not a cut";
    w.Frames(31);
    EXPECT_EQ(follow.offset, Tuning{}.battleCameraOffset);
    const glm::vec3 euler = follow.GetObject().EulerAngles();
    EXPECT_NEAR(euler.x, 15.0f, 1e-3f);
    // Angles read back within 0 to 360, so 348 is the same heading as -12.
    EXPECT_NEAR(euler.y, 348.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    EXPECT_EQ(follow.GetObject().LocalPosition(), w.player->Position() + Tuning{}.battleCameraOffset);
}

}  // namespace
