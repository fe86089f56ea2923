/*
 * Times a fixed physics step and a line cast over a fleet of pseudo-random volumes. BuildFleet
 * fills the scene from a constant seed, so repeated runs of a build get the same layout. The step
 * benchmark shakes the fleet before each step; the cast leaves it still.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "engine/core/Engine.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"

using namespace engine;

namespace {

// 500 volumes (half spheres, half turned boxes) drifting over a sea area; one fixed step each.
void BuildFleet(Engine& engine, int count, bool lineAlongZ, std::vector<Object*>& objects) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> place(-150.0f, 150.0f);
    std::uniform_real_distribution<float> size(0.5f, 6.0f);
    for (int i = 0; i < count; ++i) {
        Object* o = engine.GetScene().CreateObject("v");
        // The line layout keeps x within 3 of the axis and spreads z over -600 to 600; the other
        // fills a 300 x 300 area with y within 7.5.
        glm::vec3 p = lineAlongZ ? glm::vec3(place(rng) * 0.02f, 0, place(rng) * 4.0f)
                                 : glm::vec3(place(rng), place(rng) * 0.05f, place(rng));
        o->SetPosition(p);
        o->SetEulerAngles({0, place(rng), 0});
        if (i % 2)
            o->AddComponent<SphereVolume>()->radius = size(rng);
        else
            o->AddComponent<BoxVolume>()->size = {size(rng), size(rng), size(rng) * 3};
        objects.push_back(o);
    }
}

void BM_FixedStep(benchmark::State& state) {
    Engine engine;
    std::vector<Object*> objects;
    BuildFleet(engine, static_cast<int>(state.range(0)), state.range(1) != 0, objects);
    int frame = 0;
    for (auto _ : state) {
        // Even frames move by -0.3 and odd ones by +0.3, so the fleet returns every second frame
        // and never drifts apart.
        for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->Translate({(frame % 2) ? 0.3f : -0.3f, 0, 0});
        engine.GetPhysics().FixedStep(engine.GetScene());
        ++frame;
    }
    state.counters["pairs"] = static_cast<double>(engine.GetPhysics().OverlapCount());
}
BENCHMARK(BM_FixedStep)->Args({500, 0})->Args({500, 1})->Args({2000, 0})->Unit(benchmark::kMicrosecond);

void BM_Linecast(benchmark::State& state) {
    Engine engine;
    std::vector<Object*> objects;
    BuildFleet(engine, 500, false, objects);
    // Runs from x = -200 to 200, past both edges of the fleet's centres at 150.
    for (auto _ : state) benchmark::DoNotOptimize(engine.GetPhysics().Linecast({-200, 0, 3}, {200, 0, -3}));
}
BENCHMARK(BM_Linecast)->Unit(benchmark::kMicrosecond);

}  // namespace
