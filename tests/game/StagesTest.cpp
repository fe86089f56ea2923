// Walks the game's own thirty stages: each loads without a warning, its controller finds the
// vessel and its nodes, every node can be cleared, and the chain grows as the design says.
#include <gtest/gtest.h>

#include <optional>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/Prefab.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"
#include "game/screens/UIGameplay.h"

using namespace game;

using coretest::CoreTestWorld;

namespace {

// What one stage contains, gathered by Inspect and compared across stages by the test. The default
// of -1 for bossLegs keeps "no boss" apart from a boss with zero legs, and enemies leaves out
// those that serve as a boss's legs.
struct StageFacts {
    int nodes = 0;
    int enemies = 0;
    int submarines = 0;
    int rammers = 0;
    int cargo = 0;
    int bossLegs = -1;  // no boss
    bool bossLast = false;
};

// How many node markers the in-battle display has.
int DisplaySlots(CoreTestWorld& world) {
    engine::Object* screen = engine::Prefab::Instantiate(world.Resources(), "Prefabs/UI/Gameplay");
    UIGameplay* display = screen ? screen->GetComponentInChildren<UIGameplay>(true) : nullptr;
    // Zero covers both a prefab that fails to load and a display without markers; the caller turns
    // either into a fatal failure.
    return display ? static_cast<int>(display->nodes.size()) : 0;
}

// Loads one stage, checks it on its own, collects its facts and removes it. It returns a value, so
// fatal assertions cannot be used here: each needed pointer gets an EXPECT and then an early
// return with the facts gathered so far.
StageFacts Inspect(CoreTestWorld& world, GameManager& game, int stage) {
    StageFacts facts;
    const std::string path = Const::STAGE_PATH + std::to_string(stage);
    // Capture starts before the prefab is instantiated, so warnings raised while loading are
    // counted and their text can be shown in the failure message.
    engine::LogCapture log;
    engine::Object* root = engine::Prefab::Instantiate(world.Resources(), path, game.objectParent.Get());
    EXPECT_NE(root, nullptr) << path;
    if (!root) return facts;
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0) << path << ":\n" << log.All();
    LevelController* level = root->GetComponent<LevelController>();
    EXPECT_NE(level, nullptr) << path << " is not rooted in a level controller";
    if (!level) return facts;
    game.SetLevelController(level);
    level->Init();
    EXPECT_TRUE(level->playerControl) << path << ": no vessel";
    EXPECT_EQ(game.Player(), level->playerControl ? &level->playerControl->GetObject() : nullptr);
    facts.nodes = level->NodeCount();
    for (int n = 0; n < facts.nodes; ++n) {
        engine::Object& node = *level->childNodes[n];
        EXPECT_EQ(node.ActiveSelf(), n == 0) << path << " node " << n << ": only the first node starts active";
        // The true argument takes in inactive objects. Nodes after the first start inactive, so
        // without it they would look empty.
        const auto enemies = node.GetComponentsInChildren<Enemy>(true);
        const auto bosses = node.GetComponentsInChildren<Boss>(true);
        EXPECT_FALSE(enemies.empty() && bosses.empty()) << path << " node " << n << " can never be cleared";
        EXPECT_LE(bosses.size(), 1u);
        EXPECT_LE(node.GetComponentsInChildren<Cargo>(true).size(), 1u);
        facts.cargo += static_cast<int>(node.GetComponentsInChildren<Cargo>(true).size());
        // An enemy may count in several totals at once. One that names a boss is a leg and is left
        // out of enemies, while a submarine or rammer is counted in its own total either way.
        for (Enemy* e : enemies) {
            facts.submarines += e->isSubmarine;
            facts.rammers += e->isFacePlayer;
            facts.enemies += !e->boss;
            EXPECT_GT(e->angleMultiplier, 0.0f) << path;
            // Muzzles and cannons must match in number on each enemy.
            EXPECT_EQ(e->muzzle.size(), e->cannon.size()) << path;
        }
        if (!bosses.empty()) {
            Boss* boss = bosses.front();
            facts.bossLegs = static_cast<int>(boss->legs.size());
            facts.bossLast = n == facts.nodes - 1;
            int pointing = 0;
            // Counts the enemies that point back at this boss. The number must equal the length of
            // the boss's own leg list, so a leg linked in only one direction is caught.
            for (Enemy* e : enemies) pointing += e->boss.Get() == boss;
            EXPECT_EQ(pointing, facts.bossLegs) << path << ": every leg names its boss";
            EXPECT_FALSE(boss->canShoot) << path << ": a boss with legs holds fire until the legs rule";
        }
    }
    // The stage is destroyed and a frame run before returning, so that the next stage is not
    // inspected beside the remains of this one.
    world.Scene().Destroy(root);
    world.Frames(1);
    return facts;
}

TEST(Stages, AllThirtyLoadAndGrowHarder) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    GameManager& game = world.PlaceGameManager();
    const int slots = DisplaySlots(world);
    ASSERT_GT(slots, 0) << "the in-battle display shows no node markers";
    // One extra entry lets a stage number serve directly as the index; entry 0 stays at its
    // defaults and is not compared.
    std::vector<StageFacts> all(Const::TOTAL_LEVEL + 1);
    for (int s = 1; s <= Const::TOTAL_LEVEL; ++s) {
        all[s] = Inspect(world, game, s);
        EXPECT_GE(all[s].nodes, 1) << "stage " << s;
        EXPECT_LE(all[s].nodes, slots) << "stage " << s << " has more nodes than the display shows";
        // Works in both directions: a missing boss on stage 20 fails, and so does a boss on stage
        // 19.
        EXPECT_EQ(all[s].bossLegs >= 0, s % 10 == 0) << "stage " << s << ": bosses end stages 10, 20 and 30";
        if (all[s].bossLegs >= 0) {
            EXPECT_TRUE(all[s].bossLast) << "stage " << s;
        }
        if (s > 1) {
            // The node count may dip by one from a stage to the next, but no more: after a stage
            // of 4 nodes, 3 passes and 2 fails.
            EXPECT_GE(all[s].nodes, all[s - 1].nodes - 1) << "stage " << s;
        }
    }
    EXPECT_LE(all[1].enemies, 2) << "stage 1 is one or two lone gunboats";
    // Each total is at least zero, so a zero sum means that none of the three appears.
    EXPECT_EQ(all[1].submarines + all[1].rammers + all[1].cargo, 0);
    EXPECT_EQ(all[2].submarines, 0);
    EXPECT_GT(all[3].submarines, 0) << "submarines from stage 3";
    EXPECT_EQ(all[4].rammers, 0);
    EXPECT_GT(all[5].rammers, 0) << "rammers from stage 5";
    // Leg counts must rise strictly from boss to boss, so equal counts fail.
    EXPECT_LT(all[10].bossLegs, all[20].bossLegs);
    EXPECT_LT(all[20].bossLegs, all[30].bossLegs);
    EXPECT_GE(all[10].bossLegs, 3) << "a boss with fewer than three legs never opens fire by the rule";
    EXPECT_GT(all[30].enemies, all[1].enemies * 10);
}

// Where a cargo vessel is `t` seconds into its trip (its node started at 0): in from its spawn point
// to its stage position at its fixed speed, a linger, the turn, and back out in the same time; none
// once it is back at the spawn point.
std::optional<glm::vec3> CargoAt(const glm::vec3& spawn, const glm::vec3& stand, float stay, float t) {
    const float leg = glm::length(stand - spawn) / Tuning::Current().cargoSpeed;
    if (t < leg) return glm::mix(spawn, stand, t / leg);
    t -= leg;
    if (t < stay + Tuning::Current().vesselTurnSeconds) return stand;
    t -= stay + Tuning::Current().vesselTurnSeconds;
    if (t < leg) return glm::mix(stand, spawn, t / leg);
    return std::nullopt;
}

// The share of a cargo vessel's trip that the battle camera sees on a 9:16 phone, the vessel
// sailing on at its cruising speed from the node's start (where the node lies).
float ShareInView(const glm::vec3& spawn, const glm::vec3& stand, float stay, float cruise) {
    engine::CameraView camera;
    camera.aspect = 9.0f / 16.0f;
    camera.rotation = engine::MathUtil::EulerToQuat(Tuning{}.battleCameraEuler);
    constexpr float STEP = 0.02f, W = 540.0f, H = 960.0f;
    int seen = 0, all = 0;
    for (float t = 0.0f;; t += STEP) {
        const std::optional<glm::vec3> at = CargoAt(spawn, stand, stay, t);
        if (!at) break;
        camera.position = glm::vec3(0.0f, 0.0f, cruise * t) + Tuning{}.battleCameraOffset;
        // Its deck, where a shell meets it.
        const engine::ScreenPoint p = camera.WorldToScreenPoint(*at + glm::vec3(0.0f, 1.2f, 0.0f), W, H);
        ++all;
        seen += !p.behind && p.x >= 0.0f && p.x <= W && p.y >= 0.0f && p.y <= H;
    }
    return all > 0 ? static_cast<float>(seen) / static_cast<float>(all) : 0.0f;
}

// A cargo vessel is a prize a player must see to chase: every one in the thirty stages spends at
// least 60 % of its trip inside the battle camera's view.
TEST(Stages, EveryCargoTripIsMostlyInView) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    GameManager& game = world.PlaceGameManager();
    int trips = 0;
    for (int s = 1; s <= Const::TOTAL_LEVEL; ++s) {
        const std::string path = Const::STAGE_PATH + std::to_string(s);
        engine::Object* root = engine::Prefab::Instantiate(world.Resources(), path, game.objectParent.Get());
        ASSERT_NE(root, nullptr) << path;
        LevelController* level = root->GetComponent<LevelController>();
        ASSERT_NE(level, nullptr) << path;
        const float cruise = level->playerControl ? level->playerControl->boatSpeed : 15.0f;
        // Every node woken, as each is when reached: a cargo vessel then stands at its spawn point.
        for (Cargo* cargo : root->GetComponentsInChildren<Cargo>(true)) cargo->GetObject().Parent()->SetActive(true);
        for (Cargo* cargo : root->GetComponentsInChildren<Cargo>(true)) {
            ASSERT_TRUE(cargo->spawnPoint) << path << " " << cargo->GetObject().name;
            const glm::vec3 node = cargo->GetObject().Parent()->Position();
            const float share =
                ShareInView(cargo->spawnPoint->Position() - node, cargo->startPos - node, cargo->stayDuration, cruise);
            EXPECT_GE(share, 0.6f) << path << " " << cargo->GetObject().name;
            ++trips;
        }
        world.Scene().Destroy(root);
        world.Frames(1);
    }
    EXPECT_GT(trips, 10) << "the stages hold cargo vessels from stage 6 on";
}

}  // namespace
