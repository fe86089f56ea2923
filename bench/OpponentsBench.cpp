#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/battle/LevelController.h"
#include "game/battle/ObjectPooler.h"
#include "game/battle/ObjectSpawner.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"

using namespace game;

namespace {

using Game = MainSceneGame;

// Stage 30 with every node placed at once: the boss, its five legs opened to fire, and every enemy of
// the stage sailing and firing, shells in flight and effects alive. Reports the slowest frame's game
// logic and the allocations per frame (mean, 99th percentile, most, and the share of frames that
// make none); with SALVO_ALLOC_TRACE set, the stack of each allocation in the timed frames.
void BusiestStage30Frame(benchmark::State& state) {
    Game g;
    engine::Random::Seed(30);
    LevelController* level = g.Load(30);
    if (!level || g.game->CurrLevel() != 30) {
        state.SkipWithError("Stage30 does not load");
        return;
    }
    const int shooters = g.PlaceEveryNode(*level);
    g.engine->RunFrames(600);  // ten seconds: every vessel has come in and fired
    double slowest = 0.0, total = 0.0, slowestAllocs = 0.0;
    std::vector<double> times, frameAllocs;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    frameAllocs.reserve(static_cast<std::size_t>(state.max_iterations));
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        const std::uint64_t frameStart = AllocCount();
        const auto start = std::chrono::steady_clock::now();
        TraceAllocations(true);
        g.engine->Frame();
        TraceAllocations(false);
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        const auto made = static_cast<double>(AllocCount() - frameStart);
        if (us > slowest) slowestAllocs = made;
        frameAllocs.push_back(made);
        slowest = std::max(slowest, us);
        times.push_back(us);
        total += us;
        ++frames;
    }
    const std::uint64_t allocations = AllocCount() - before;
    state.counters["shooters"] = shooters;
    state.counters["slowest_frame_us"] = slowest;
    state.counters["slowest_frame_allocs"] = slowestAllocs;
    // The slowest frame on a busy machine is often a descheduling; the 99th percentile is the game's.
    std::sort(times.begin(), times.end());
    if (!times.empty()) state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
    state.counters["mean_frame_us"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    std::sort(frameAllocs.begin(), frameAllocs.end());
    if (!frameAllocs.empty()) {
        state.counters["allocs_p99"] = frameAllocs[frameAllocs.size() * 99 / 100];
        state.counters["allocs_max"] = frameAllocs.back();
        const auto quiet = std::count(frameAllocs.begin(), frameAllocs.end(), 0.0);
        state.counters["frames_without_alloc_pct"] =
            100.0 * static_cast<double>(quiet) / static_cast<double>(frameAllocs.size());
    }
    state.counters["objects"] = static_cast<double>(g.engine->GetScene().UpdatingCount());
}
BENCHMARK(BusiestStage30Frame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Laying one sea tile from the pools: the tiles are pooled, so laying one makes no object.
void LayTile(benchmark::State& state) {
    Game g;
    ObjectSpawner* spawner = ObjectSpawner::Instance();
    engine::Object* vessel = g.engine->GetScene().CreateObject("Vessel");
    g.game->SetPlayer(vessel);
    const std::size_t roots = g.engine->GetScene().Roots().size();
    float z = 0.0f;
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        vessel->SetPosition({0, 0, z += 200.0f});
        spawner->SpawnGround(200.0f);
    }
    state.counters["allocs_per_tile"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(state.iterations());
    state.counters["objects_made"] = static_cast<double>(g.engine->GetScene().Roots().size() - roots);
}
BENCHMARK(LayTile);

}  // namespace
