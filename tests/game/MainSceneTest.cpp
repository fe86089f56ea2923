/*
 * Instantiates the real main scene and checks that it supplies the managers and that the game
 * manager's references are filled. Managers are fetched through Instance(), which may make a
 * missing one itself, so the tests also compare parents to tell a placed manager from a made one.
 */
#include <gtest/gtest.h>

#include "CoreTestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/ObjectPooler.h"
#include "game/core/AdsManager.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceManager.h"
#include "game/screens/UIManager.h"

using namespace game;

using coretest::CoreTestWorld;

namespace {

TEST(MainScene, PlacesTheGameManagerWithEverythingItUses) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    engine::Object* scene = engine::Prefab::Instantiate(world.Resources(), "Scenes/Main");
    ASSERT_NE(scene, nullptr);
    world.Frames(1);

    GameManager* game = GameManager::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetObject().Parent(), scene) << "placed, not made by the singleton";
    ASSERT_TRUE(game->cam);
    EXPECT_EQ(game->cam->GetObject().name, "Main Camera");
    EXPECT_EQ(game->cam->GetObject().tag, "MainCamera");
    EXPECT_EQ(game->cam->GetObject().Parent()->name, "Camera Rig");
    ASSERT_TRUE(game->camMove);
    // The camera and its movement must sit on the same object.
    EXPECT_EQ(&game->camMove->GetObject(), &game->cam->GetObject());
    ASSERT_TRUE(game->water && game->waterRender && game->objectParent);
    EXPECT_EQ(&game->waterRender->GetObject(), game->water.Get());
    EXPECT_EQ(game->objectParent->name, "Stage Parent");
    EXPECT_EQ(game->height, 40.0f);
    ASSERT_EQ(game->skyboxMat.size(), 3u);
    ASSERT_EQ(game->waterMat.size(), 3u);
    // Indices start at 0 but asset names at 1, so index 0 must hold Sky1 and Sea1.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(game->skyboxMat[i].Path(), "Materials/Sky/Sky" + std::to_string(i + 1));
        EXPECT_EQ(game->waterMat[i].Path(), "Materials/Sea/Sea" + std::to_string(i + 1));
        EXPECT_TRUE(game->skyboxMat[i]) << "sky material " << i << " loads";
        EXPECT_TRUE(game->waterMat[i]) << "sea material " << i << " loads";
    }
    // Computed from the camera's present aspect, so the check does not depend on one screen shape.
    EXPECT_NEAR(game->cam->fieldOfView, GameManager::CalcVertivalFOV(40.0f, game->cam->Aspect()), 1e-4f)
        << "the scene start set the field of view";
}

TEST(MainScene, HoldsOneOfEachManager) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    engine::Object* scene = engine::Prefab::Instantiate(world.Resources(), "Scenes/Main");
    ASSERT_NE(scene, nullptr);
    // Tests for null first, so a missing manager fails the expectation instead of crashing.
    auto placed = [&](engine::Component* c) { return c && c->GetObject().Parent() == scene; };
    EXPECT_TRUE(placed(UIManager::Instance()));
    EXPECT_TRUE(placed(ObjectPooler::Instance()));
    EXPECT_TRUE(placed(ResourceManager::Instance()));
    EXPECT_TRUE(placed(AdsManager::Instance()));
    ASSERT_TRUE(UIManager::Instance()->canvas);
    EXPECT_EQ(UIManager::Instance()->canvas->name, "Canvas");
    // rfind from position 0 can match only at the start of the name, so npos means the root lacks
    // the prefix.
    for (const auto& root : world.Scene().Roots())
        EXPECT_EQ(root->name.rfind("(singleton) ", 0), std::string::npos) << root->name << " was made, not placed";
}

}  // namespace
