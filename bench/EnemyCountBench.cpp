// Frame cost against the number of enemies firing in one node: 0 (the baseline, measured in the same
// run), 1, 4, 16 and 64 gunboats placed ahead of the vessel in stage 1, all engaged and firing, none
// sinking. The cost per enemy is (mean - baseline mean) / enemies; linear means it stays flat.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "bench/AllocCounter.h"
#include "bench/HeadlessGame.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateKind.h"
#include "engine/modules/EngineModules.h"
#include "game/battle/LevelController.h"
#include "game/battle/ParticleManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/opponents/Enemy.h"

using namespace game;

namespace {

// The main scene with stage 1 in battle and the vessel immortal.
struct Battle : MainSceneGame {
    LevelController* level = nullptr;

    Battle() {
        level = game ? game->LevelController() : nullptr;
        if (!level) return;
        game->SetIsGameplay(true);
        level->StartGame();
    }

    // An immortal gunboat placed at `at` (as its battle place), or null.
    Enemy* AddGunboat(const glm::vec3& at) {
        engine::Object* boat = engine::Prefab::Instantiate(*store, "Prefabs/Enemies/Gunboat", &level->GetObject());
        Enemy* enemy = boat ? boat->GetComponent<Enemy>() : nullptr;
        if (!enemy) return nullptr;
        boat->SetPosition(at);
        enemy->startPos = at;
        enemy->hp = 1e9f;
        return enemy;
    }
    glm::vec3 PlayerPosition() const {
        engine::Object* player = game->Player();
        return player ? player->Position() : glm::vec3(0.0f);
    }

    // `count` gunboats on a grid 40..100 units ahead of the vessel, each in its battle place, firing.
    void AddGunboats(int count) {
        const glm::vec3 origin = PlayerPosition();
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at = origin + glm::vec3(-42.0f + 12.0f * static_cast<float>(i % 8), 0.0f,
                                                    40.0f + 8.0f * static_cast<float>(i / 8));
            if (Enemy* enemy = AddGunboat(at)) {
                enemy->canShoot = true;
                enemy->StartMove(0.0f);
            }
        }
    }

    // `count` gunboats in one heap 60 units ahead, every hull overlapping every other, none firing.
    void AddHeap(int count) {
        const glm::vec3 origin = PlayerPosition() + glm::vec3(0.0f, 0.0f, 60.0f);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at =
                origin + glm::vec3(0.1f * static_cast<float>(i % 10), 0.0f, 0.1f * static_cast<float>(i / 10 % 10));
            if (Enemy* enemy = AddGunboat(at)) enemy->canShoot = false;
        }
    }
};

void EnemiesFiring(benchmark::State& state) {
    Battle battle;
    if (!battle.level) {
        state.SkipWithError("stage 1 does not load");
        return;
    }
    engine::Random::Seed(1);
    battle.AddGunboats(static_cast<int>(state.range(0)));
    battle.engine->RunFrames(600);  // every gunboat engaged, volleys in flight
    const ParticleManager* effects = ParticleManager::Instance();
    double total = 0.0;
    std::uint64_t frames = 0;
    std::uint64_t steadyFrames = 0;
    std::uint64_t steadyAllocations = 0;
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        // Steady: no effect asked for, loading or instantiated in this frame.
        const std::uint64_t requested = effects ? effects->EffectsRequested() : 0;
        const bool loadingBefore = effects && effects->EffectsLoading() > 0;
        const std::uint64_t allocationsBefore = AllocCount();
        TraceAllocations(!loadingBefore);
        const auto start = std::chrono::steady_clock::now();
        battle.engine->Frame();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        TraceAllocations(false);
        ++frames;
        const bool steady =
            !loadingBefore && effects && effects->EffectsLoading() == 0 && effects->EffectsRequested() == requested;
        if (!steady) continue;
        ++steadyFrames;
        steadyAllocations += AllocCount() - allocationsBefore;
    }
    state.counters["enemies"] = static_cast<double>(state.range(0));
    state.counters["mean_frame_us"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(AllocCount() - before) / static_cast<double>(frames) : 0.0;
    // Frames in which no effect starts must allocate nothing (volleys and hits start effects).
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["steady_allocs_per_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
}
BENCHMARK(EnemiesFiring)->Arg(0)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Iterations(1200)->Unit(benchmark::kMicrosecond);

// The trigger step with many volumes overlapping at once: `count` gunboats heaped in one place. Near
// linear means mean_frame_us grows with the count, not with its square.
void OverlappingEnemies(benchmark::State& state) {
    Battle battle;
    if (!battle.level) {
        state.SkipWithError("stage 1 does not load");
        return;
    }
    engine::Random::Seed(1);
    battle.AddHeap(static_cast<int>(state.range(0)));
    battle.engine->RunFrames(10);
    double total = 0.0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        battle.engine->Frame();
        total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    state.counters["enemies"] = static_cast<double>(state.range(0));
    state.counters["pairs"] = static_cast<double>(battle.engine->GetPhysics().OverlapCount());
    state.counters["mean_frame_us"] = frames ? total / static_cast<double>(frames) : 0.0;
}
BENCHMARK(OverlappingEnemies)->Arg(100)->Arg(400)->Arg(1600)->Iterations(120)->Unit(benchmark::kMicrosecond);

}  // namespace
