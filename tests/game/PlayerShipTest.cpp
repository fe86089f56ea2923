#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/scene/MeshRenderer.h"
#include "game/battle/Cannon.h"
#include "game/battle/GunLooks.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/Const.h"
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

// A model's outline seen along one axis, as filled cells of CELL units: what a player sees of it.
constexpr float CELL = 0.02f;
constexpr int HALF_CELLS = 100;  // the grid spans ±2 units

using Outline = std::vector<bool>;

// Fills the cells whose centres one triangle covers, seen along `dropAxis`.
void FillTriangle(Outline& cells, const glm::vec3 (&corner)[3], int dropAxis) {
    const int u = dropAxis == 0 ? 2 : 0, v = dropAxis == 1 ? 2 : 1;
    const int side = 2 * HALF_CELLS;
    const auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    };
    glm::vec2 t[3];
    for (int c = 0; c < 3; ++c) t[c] = {corner[c][u], corner[c][v]};
    // Only the cells under the triangle's bounds.
    const auto cellOf = [&](float at) {
        return std::clamp(static_cast<int>(std::floor(at / CELL)) + HALF_CELLS, 0, side - 1);
    };
    const int x0 = cellOf(std::min({t[0].x, t[1].x, t[2].x})), x1 = cellOf(std::max({t[0].x, t[1].x, t[2].x}));
    const int y0 = cellOf(std::min({t[0].y, t[1].y, t[2].y})), y1 = cellOf(std::max({t[0].y, t[1].y, t[2].y}));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 centre{(x - HALF_CELLS + 0.5f) * CELL, (y - HALF_CELLS + 0.5f) * CELL};
            const float a = cross(t[0], t[1], centre), b = cross(t[1], t[2], centre), c = cross(t[2], t[0], centre);
            if ((a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0))
                cells[static_cast<std::size_t>(y * side + x)] = true;
        }
}

Outline EmptyOutline() { return Outline(static_cast<std::size_t>(4 * HALF_CELLS * HALF_CELLS), false); }

Outline OutlineOf(const meshgen::Mesh& mesh, int dropAxis) {
    Outline cells = EmptyOutline();
    for (const auto& face : mesh.faces)
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const glm::vec3 corner[3] = {mesh.positions[face[0]], mesh.positions[face[k]], mesh.positions[face[k + 1]]};
            FillTriangle(cells, corner, dropAxis);
        }
    return cells;
}

// A loaded model as the game draws it.
Outline OutlineOf(const engine::MeshData& mesh, int dropAxis) {
    Outline cells = EmptyOutline();
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 corner[3] = {mesh.vertices[mesh.indices[i]].position,
                                     mesh.vertices[mesh.indices[i + 1]].position,
                                     mesh.vertices[mesh.indices[i + 2]].position};
        FillTriangle(cells, corner, dropAxis);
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

namespace {

// The first stage as the game loads it, its vessel wearing weapon look `look` as saved in the record.
struct StageVessel {
    explicit StageVessel(int look) : world(GameAssets()) {
        game = &world.PlaceGameManager();
        game->SetWeaponUsed(look);
        engine::Object* root =
            engine::Prefab::Instantiate(world.Resources(), Const::STAGE_PATH + "1", game->objectParent.Get());
        level = root ? root->GetComponent<LevelController>() : nullptr;
        if (!level) return;
        game->SetLevelController(level);
        level->Init();
        control = level->playerControl.Get();
    }
    const engine::Mesh* ModelOf(const engine::Ref<engine::Object>& gun) const {
        const auto* renderer = gun ? gun->GetComponent<engine::MeshRenderer>() : nullptr;
        return renderer ? renderer->mesh.get() : nullptr;
    }
    coretest::CoreTestWorld world;
    GameManager* game = nullptr;
    LevelController* level = nullptr;
    PlayerControl* control = nullptr;
};

const char* const VIEWS[3] = {"from the side", "from above", "from astern"};

}  // namespace

// In battle every gun of every weapon tier wears the look's own shape: seen from the side, from above
// and from astern (as the battle camera looks), each look's guns differ from the plain gun's and the
// other look's by a quarter or more of what they cover together. Each look the stages sell has its
// shape (the stages' weapon finishes past the plain one).
TEST(PlayerShipTest, InBattleEachGunLookHasItsOwnOutlineOnEveryGunOfEveryTier) {
    StageVessel plain(0), brass(1), gunmetal(2);
    const StageVessel* looks[3] = {&plain, &brass, &gunmetal};
    for (const StageVessel* v : looks) ASSERT_NE(v->control, nullptr);
    ASSERT_EQ(plain.level->weaponFinishes.size(), 3u);
    const GunLooks* shapes = plain.control->GetObject().GetComponent<GunLooks>();
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->looks.size(), plain.level->weaponFinishes.size() - 1);
    ASSERT_EQ(plain.control->cannonDetails.size(), 6u);
    for (std::size_t t = 0; t < 6; ++t)
        for (std::size_t g = 0; g < plain.control->cannonDetails[t].weapons.size(); ++g) {
            SCOPED_TRACE("tier " + std::to_string(t) + " gun " + std::to_string(g));
            const engine::Mesh* model[3];
            for (int look = 0; look < 3; ++look) {
                model[look] = looks[look]->ModelOf(looks[look]->control->cannonDetails[t].weapons[g]);
                ASSERT_NE(model[look], nullptr) << "look " << look;
            }
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b)
                    for (int along : {0, 1, 2}) {
                        const double apart =
                            Apart(OutlineOf(model[a]->Data(), along), OutlineOf(model[b]->Data(), along));
                        EXPECT_GE(apart, 0.25) << "look " << a << " against " << b << " " << VIEWS[along];
                    }
        }
}

// The frontmost point of `model` near the axis through `at` (along z): where a barrel there ends.
float FrontAlong(const engine::MeshData& model, const glm::vec3& at, float reach) {
    float front = -1e9f;
    for (const engine::Vertex& v : model.vertices)
        if (std::abs(v.position.x - at.x) < reach && std::abs(v.position.y - at.y) < reach)
            front = std::max(front, v.position.z);
    return front;
}

// Whatever the look, each shell leaves from the end of a barrel of the model its gun wears: every
// muzzle sits on a barrel's axis at its very end. Changing the look in the shop moves the muzzles with
// the barrels, and back to the plain gun's tips.
TEST(PlayerShipTest, EveryLookFiresFromTheEndsOfItsOwnBarrels) {
    StageVessel v(1);
    ASSERT_NE(v.control, nullptr);
    for (int look : {1, 2, 0}) {
        v.level->ChangeWeapon(look);
        for (std::size_t t = 0; t < v.control->cannonDetails.size(); ++t) {
            const CannonDetails& tier = v.control->cannonDetails[t];
            const std::vector<glm::vec3> tips = look == 0 ? player::MuzzlesOf(player::GunOfTier(static_cast<int>(t)))
                                                          : player::LookMuzzlesOf(look, static_cast<int>(t));
            ASSERT_FALSE(tier.muzzle.empty());
            for (std::size_t m = 0; m < tier.muzzle.size(); ++m) {
                SCOPED_TRACE("look " + std::to_string(look) + " tier " + std::to_string(t) + " muzzle " +
                             std::to_string(m));
                const engine::Mesh* model = v.ModelOf(engine::Ref<engine::Object>(tier.muzzle[m]->Parent()));
                ASSERT_NE(model, nullptr);
                const glm::vec3 at = tier.muzzle[m]->LocalPosition();
                // Within a barrel's radius of the axis the model ends where the muzzle is (three decimals).
                EXPECT_NEAR(FrontAlong(model->Data(), at, 0.065f), at.z, 2e-3f);
                EXPECT_LT(glm::length(at - tips[m % tips.size()] * player::SCALE), 1e-3f);
            }
        }
    }
}

// A look the template does not give in full leaves those guns plain, with a warning that says which:
// the plain gun's model and muzzles, never a gun without a model or shells from the air.
TEST(PlayerShipTest, AGunLookWithoutItsModelLeavesThoseGunsPlainWithAWarning) {
    struct Case {
        const char* name;
        std::function<void(GunLooks&)> spoil;
        int look;
        std::vector<int> plainTiers;
        const char* warning;
        int warnings;
    };
    const Case cases[] = {
        {"a missing model file",
         [](GunLooks& g) { g.looks[0].tiers[2].model.Reset("Meshes/Player/NoSuchGun"); },
         1,
         {2},
         "NoSuchGun",
         1},
        {"a barrel end short",
         [](GunLooks& g) { g.looks[1].tiers[4].barrelEnds.pop_back(); },
         2,
         {4},
         "barrel ends",
         1},
        {"tiers left out",
         [](GunLooks& g) { g.looks[1].tiers.resize(3); },
         2,
         {3, 4, 5},
         "no model for weapon tier",
         3},
        {"a look the vessel does not have", [](GunLooks&) {}, 3, {0, 1, 2, 3, 4, 5}, "has no models", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageVessel v(0);
        ASSERT_NE(v.control, nullptr);
        GunLooks& shapes = *v.control->GetObject().GetComponent<GunLooks>();
        c.spoil(shapes);
        std::vector<std::vector<glm::vec3>> plainMuzzles;
        for (const CannonDetails& tier : v.control->cannonDetails) {
            plainMuzzles.emplace_back();
            for (const auto& muzzle : tier.muzzle) plainMuzzles.back().push_back(muzzle->LocalPosition());
        }
        engine::LogCapture log;
        shapes.Wear(c.look, v.control->cannonDetails);
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING), c.warnings) << log.All();
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING, c.warning), c.warnings) << log.All();
        for (std::size_t t = 0; t < v.control->cannonDetails.size(); ++t) {
            const CannonDetails& tier = v.control->cannonDetails[t];
            const bool plain = std::count(c.plainTiers.begin(), c.plainTiers.end(), static_cast<int>(t)) > 0;
            const std::string expected = plain ? "Meshes/Player/Gun" + std::to_string(t)
                                               : "Meshes/Player/" + player::GunLookName(static_cast<int>(t), c.look);
            for (const auto& gun : tier.weapons) {
                ASSERT_NE(v.ModelOf(gun), nullptr) << "tier " << t;
                EXPECT_EQ(v.ModelOf(gun)->Name(), expected) << "tier " << t;
            }
            for (std::size_t m = 0; m < tier.muzzle.size(); ++m)
                EXPECT_EQ(tier.muzzle[m]->LocalPosition() == plainMuzzles[t][m], plain)
                    << "tier " << t << " muzzle " << m;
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
