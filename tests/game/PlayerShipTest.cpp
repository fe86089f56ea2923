#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A model's outline seen along one axis, as filled cells of CELL units: what a player sees of it.
constexpr float CELL = 0.02f;
constexpr int HALF_CELLS = 100;  // the grid spans ±2 units

using Outline = std::vector<bool>;

Outline OutlineOf(const meshgen::Mesh& mesh, int dropAxis) {
    const int u = dropAxis == 0 ? 2 : 0, v = dropAxis == 1 ? 2 : 1;
    const int side = 2 * HALF_CELLS;
    Outline cells(static_cast<std::size_t>(side * side), false);
    const auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    for (const auto& face : mesh.faces)
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            glm::vec2 t[3];
            for (int c = 0; c < 3; ++c) {
                const glm::vec3& p = mesh.positions[face[c == 0 ? 0 : k + c - 1]];
                t[c] = {p[u], p[v]};
            }
            // Only the cells under the triangle's bounds.
            const auto cellOf = [&](float at) {
                return std::clamp(static_cast<int>(std::floor(at / CELL)) + HALF_CELLS, 0, side - 1);
            };
            const int x0 = cellOf(std::min({t[0].x, t[1].x, t[2].x})), x1 = cellOf(std::max({t[0].x, t[1].x, t[2].x}));
            const int y0 = cellOf(std::min({t[0].y, t[1].y, t[2].y})), y1 = cellOf(std::max({t[0].y, t[1].y, t[2].y}));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const glm::vec2 centre{(x - HALF_CELLS + 0.5f) * CELL, (y - HALF_CELLS + 0.5f) * CELL};
                    const float a = cross(t[0], t[1], centre), b = cross(t[1], t[2], centre),
                                c = cross(t[2], t[0], centre);
                    if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                        cells[static_cast<std::size_t>(y * side + x)] = true;
                }
        }
    return cells;
}

// The share of the two outlines' union that only one of them covers: 0 for the same shape.
double Apart(const Outline& a, const Outline& b) {
    int both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 0.0 : 1.0 - static_cast<double>(both) / either;
}

// The vessel as a stage embeds it, at a given weapon and defense level.
struct ShipWorld {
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
        EXPECT_TRUE(ReadFile(GameAssets() / "Meshes" / "Player" / (name + ".obj")) == player::ObjText(name, mesh));
    }
    for (const auto& [name, mesh] : meshgen::shop::Models()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ReadFile(GameAssets() / "Meshes" / "Shop" / (name + ".obj")) == meshgen::shop::ObjText(name, mesh));
    }
    EXPECT_TRUE(ReadFile(GameAssets() / "Prefabs" / "Player" / "PlayerShip.json") == player::TemplateText());
}

// The shop's gun looks on the display vessel: each reads apart from the plain gun and from the other
// by its outline, from the side (as the turntable shows it) and from above, by a quarter or more of
// what they cover together. The same model twice would be 0 apart.
TEST(PlayerShipTest, GunLooksDifferFromThePlainGunAndEachOtherInOutline) {
    const auto models = player::Models();
    const std::vector<std::string> looks{"Gun0", "GunLook1", "GunLook2"};
    for (const std::string& name : looks) ASSERT_TRUE(models.count(name)) << name;
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            SCOPED_TRACE(looks[i] + " against " + looks[j]);
            for (int along : {0, 1}) {
                const double apart =
                    Apart(OutlineOf(models.at(looks[i]), along), OutlineOf(models.at(looks[j]), along));
                EXPECT_GE(apart, 0.25) << (along == 0 ? "from the side" : "from above");
            }
        }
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
        std::vector<glm::vec3> tips = player::MuzzlesOf(player::GunOfTier(t));
        for (std::size_t m = 0; m < tier.muzzle.size(); ++m) {
            // Local to its own gun, at one of the gun model's barrel tips.
            engine::Object* gun = tier.muzzle[m]->Parent();
            EXPECT_NE(std::find(tier.weapons.begin(), tier.weapons.end(), gun), tier.weapons.end());
            // The template holds three decimals.
            EXPECT_LT(glm::length(tier.muzzle[m]->LocalPosition() - tips[m % tips.size()] * player::SCALE), 1e-3f);
            const Cannon& shell = *tier.cannon[m];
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
