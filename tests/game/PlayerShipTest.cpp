/*
 * Checks the player ship's committed assets against the generator that makes them, then the ship
 * built from its prefab. ShipWorld places the game manager, sets the upgrade levels and
 * instantiates the prefab; the tests reach the ship's guns, muzzles and shells through its
 * PlayerControl. The volley test feeds pointer input and steps frames to make the ship fire.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/physics/SphereVolume.h"
#include "game/battle/Cannon.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "tests/game/CoreTestWorld.h"
#include "tools/meshgen/PlayerShipTemplate.h"

using namespace game;

namespace fs = std::filesystem;
namespace player = meshgen::player;

namespace {

fs::path GameAssets() { return fs::path(SALVO_TEST_DATA) / ".." / ".." / "assets"; }

// Binary mode keeps line endings as stored, which the byte comparison needs. A file that cannot be
// opened reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The vessel as a stage embeds it, at a given weapon and defense level.
struct ShipWorld {
    // The levels are set before the prefab is instantiated, so they are already in place when the
    // ship is built. `control` stays null if the prefab or its component is missing.
    explicit ShipWorld(int level) : world(GameAssets()) {
        game = &world.PlaceGameManager();
        game->SetUpgradeWeapon(level);
        game->SetUpgradeDefense(level);
        ship = engine::Prefab::Instantiate(engine::Services::Resources(), "Prefabs/Player/PlayerShip", nullptr);
        control = ship ? ship->GetComponent<PlayerControl>() : nullptr;
    }
    coretest::CoreTestWorld world;
    GameManager* game = nullptr;
    engine::Object* ship = nullptr;
    PlayerControl* control = nullptr;
};

}  // namespace

// The committed models and template are the generator's output, byte for byte: a change to one
// without the other fails here.
TEST(PlayerShipTest, CommittedModelsAndTemplateAreTheGeneratorsOutput) {
    for (const auto& [name, mesh] : player::Models()) {
        SCOPED_TRACE(name);
        // Compared inside EXPECT_TRUE, so a mismatch reports the model's name without printing
        // both texts.
        EXPECT_TRUE(ReadFile(GameAssets() / "Meshes" / "Player" / (name + ".obj")) == player::ObjText(name, mesh));
    }
    EXPECT_TRUE(ReadFile(GameAssets() / "Prefabs" / "Player" / "PlayerShip.json") == player::TemplateText());
}

TEST(PlayerShipTest, EveryTierHasItsGunsAMuzzleAtEachBarrelTipAndAShellPerMuzzle) {
    ShipWorld w(1);
    ASSERT_NE(w.control, nullptr);
    ASSERT_EQ(w.control->cannonDetails.size(), 6u);
    EXPECT_EQ(w.control->armors.size(), 6u);
    EXPECT_EQ(w.control->smokes.size(), 3u);
    EXPECT_TRUE(w.control->hpFill && w.control->hpFillWhite && w.control->crosshair && w.control->baseLine &&
                w.control->lineRenderer);
    const std::size_t muzzles[6] = {2, 4, 6, 6, 9, 12};
    for (int t = 0; t < 6; ++t) {
        SCOPED_TRACE(t);
        const CannonDetails& tier = w.control->cannonDetails[t];
        EXPECT_GE(tier.weapons.size(), 2u);
        ASSERT_EQ(tier.muzzle.size(), muzzles[t]);
        ASSERT_EQ(tier.cannon.size(), muzzles[t]);
        // Muzzles are listed gun by gun in the order of the model's tips, so the tip index wraps:
        // with two tips per gun, muzzle 3 is compared with tip 1.
        std::vector<glm::vec3> tips = player::MuzzlesOf(player::GunOfTier(t));
        for (std::size_t m = 0; m < tier.muzzle.size(); ++m) {
            // Local to its own gun, at one of the gun model's barrel tips.
            engine::Object* gun = tier.muzzle[m]->Parent();
            EXPECT_NE(std::find(tier.weapons.begin(), tier.weapons.end(), gun), tier.weapons.end());
            // The template holds three decimals.
            EXPECT_LT(glm::length(tier.muzzle[m]->LocalPosition() - tips[m % tips.size()] * player::SCALE), 1e-3f);
            const Cannon& shell = *tier.cannon[m];
            // Shells wait inactive, which lets the volley test count active ones as fired.
            EXPECT_FALSE(shell.GetObject().ActiveSelf());
            EXPECT_EQ(shell.playerControl.Get(), w.control);
            EXPECT_NE(shell.GetObject().GetComponent<engine::SphereVolume>(), nullptr);
        }
    }
}

TEST(PlayerShipTest, TopTierVolleyFiresEveryMuzzle) {
    ShipWorld w(12);
    w.game->SetIsGameplay(true);
    w.world.Frames(1);
    // Level 12 puts the ship in tier index 5, the tier with twelve muzzles.
    ASSERT_EQ(w.control->skinUsed, 5);
    auto& input = engine::Engine::Current()->GetInput();
    input.Feed({engine::InputEventKind::DOWN, {100, 100}});
    w.world.Frames(2);
    input.Feed({engine::InputEventKind::UP, {100, 100}});
    w.world.Frames(1);
    int flying = 0;
    for (const auto& shell : w.control->CurrentTier()->cannon) flying += shell->GetObject().ActiveSelf() ? 1 : 0;
    EXPECT_EQ(flying, 12);
    EXPECT_FLOAT_EQ(w.control->hp, 210.0f);
}
