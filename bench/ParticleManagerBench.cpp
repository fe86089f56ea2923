// StartParticle of an effect whose template the store has cached: the frames and time until the
// effect is in the scene, and what that costs in heap allocations, for a small effect (a muzzle
// flash) and the biggest one (a ship going down).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "bench/HeadlessGame.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateKind.h"
#include "engine/modules/EngineModules.h"
#include "game/battle/ParticleManager.h"
#include "game/core/GameRun.h"

using namespace game;

namespace {

struct EffectWorld : HeadlessGame {
    ParticleManager* manager = nullptr;

    EffectWorld() { manager = engine->GetScene().CreateObject("ParticleManager")->AddComponent<ParticleManager>(); }

    int LiveRoots() const { return static_cast<int>(engine->GetScene().Roots().size()); }
};

void StartCachedEffect(benchmark::State& state, const char* name) {
    EffectWorld world;
    // Warm-up: the template is parsed and cached, the scene's vectors have grown.
    world.manager->StartParticle(name, glm::vec3(0.0f), 0.1f, 0.0f);
    world.engine->RunFrames(60);
    const int base = world.LiveRoots();
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        const std::uint64_t before = AllocCount();
        world.manager->StartParticle(name, glm::vec3(0.0f), 0.1f, 0.0f);
        while (world.LiveRoots() == base) {
            world.engine->Frame();
            ++frames;
        }
        allocations += AllocCount() - before;
        state.PauseTiming();
        world.engine->RunFrames(20);  // lets it expire, so every iteration starts alike
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames_to_visible"] = static_cast<double>(frames) / n;
    state.counters["allocs_per_start"] = static_cast<double>(allocations) / n;
}
BENCHMARK_CAPTURE(StartCachedEffect, Cannon_Fire, "Cannon_Fire")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartCachedEffect, Ship_Explode, "Ship_Explode")->Unit(benchmark::kMicrosecond);

// The instantiation alone, which is most of the cost above.
void InstantiateCachedEffect(benchmark::State& state, const char* name) {
    EffectWorld world;
    auto effect = engine::Prefab::Load(*world.store, std::string("Prefabs/VFX/") + name);
    for (auto _ : state) {
        engine::Object* made = engine::Prefab::Instantiate(*effect, nullptr);
        state.PauseTiming();
        world.engine->GetScene().Destroy(made);
        world.engine->Frame();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(InstantiateCachedEffect, Ship_Explode, "Ship_Explode")->Unit(benchmark::kMicrosecond);

}  // namespace
