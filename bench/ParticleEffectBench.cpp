// What the effect features cost: a system's step and its draw data with plain start/end fades
// against several keys per curve and sheet frames, streaked quads, and reading record fields.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "bench/AllocsPerRun.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateParser.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/scene/ParticleSystem.h"

namespace {

using namespace engine;

// A smoke-like system in its steady state, about `count` live particles of every age; `keyed` adds
// four-key curves and a sheet.
ParticleSystem& SmokeSystem(Engine& engine, int count, bool keyed) {
    // Built detached and published only after its fields are set, so the scene receives it fully
    // configured.
    Object* o = engine.GetScene().CreateDetached("Smoke");
    auto* p = o->AddComponent<ParticleSystem>();
    p->maxParticles = count * 2;
    p->startLifetime = {2.0f, 4.0f};
    // Lifetimes run from 2 to 4 seconds, 3 on average, so count / 3 births a second hold about
    // count alive. For 500 that is 167 a second and at most about 667 alive, below the cap of
    // 1000.
    p->rateOverTime = static_cast<float>(count) / 3.0f;
    p->startSpeed = {0.5f, 2.0f};
    p->gravityModifier = -0.05f;
    p->drag = 0.2f;
    p->material = std::make_shared<Material>();
    if (keyed) {
        p->colourKeys = {{0.0f, {1, 1, 1, 1}},
                         {0.3f, {1, 0.7f, 0.3f, 1}},
                         {0.6f, {0.4f, 0.4f, 0.4f, 1}},
                         {1.0f, {0.2f, 0.2f, 0.2f, 1}}};
        p->alphaKeys = {{0.0f, 0.0f}, {0.1f, 0.8f}, {0.7f, 0.5f}, {1.0f, 0.0f}};
        p->sizeKeys = {{0.0f, 0.5f}, {0.3f, 1.2f}, {0.7f, 2.0f}, {1.0f, 2.6f}};
        p->speedKeys = {{0.0f, 1.0f}, {0.2f, 0.4f}, {0.5f, 0.1f}, {1.0f, 0.0f}};
        // Four columns by two rows make eight cells, so frames 4 to 7 are the last half when
        // counted from 0. Keep the range inside the sheet if its size changes.
        p->sheetColumns = 4;
        p->sheetRows = 2;
        p->frameFirst = 4;
        p->frameLast = 7;
    }
    engine.GetScene().Publish(o);
    // 300 steps of a sixtieth are 5 seconds, longer than the longest life of 4, so the earliest
    // particles have already died and births balance deaths.
    for (int i = 0; i < 300; ++i) p->Simulate(1.0f / 60.0f);
    return *p;
}

void ParticleStepAndSubmit(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    Engine engine;
    ParticleSystem& system = SmokeSystem(engine, static_cast<int>(state.range(0)), state.range(1) != 0);
    RenderFrame frame;
    // One untimed step and submit lets the frame's buffers grow before allocations are counted.
    system.Simulate(1.0f / 60.0f);
    system.Submit(frame, CameraView{});
    TimeWithAllocs(state, "allocs/step", [&] {
        system.Simulate(1.0f / 60.0f);
        // Without the clear, particles of earlier steps would stay in the frame and each submit
        // would add to them.
        frame.ClearDraws();
        system.Submit(frame, CameraView{});
        benchmark::DoNotOptimize(frame.particles.data());
    });
    state.counters["live"] = system.ParticleCount();
    // Takes the live count after the last step for all steps, which holds because the system is in
    // its steady state.
    state.counters["particles/s"] =
        benchmark::Counter(static_cast<double>(system.ParticleCount()) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
// The first two rows differ only in the keys and sheet, the last two only in the particle count.
BENCHMARK(ParticleStepAndSubmit)->Args({500, 0})->Args({500, 1})->Args({5000, 1});

void BuildStretchedQuads(benchmark::State& state) {
    ParticleBatch batch;
    for (int i = 0; i < 500; ++i) {
        ParticleBatch::Particle p;
        // Plain arithmetic on i spreads the particles the same way in each run, at depths from 20
        // to 32. The velocity below has a constant y of 6, so no streak lacks a direction.
        p.position = {i * 0.01f, i % 7 * 0.3f, 20.0f + i % 13};
        p.size = 0.2f;
        p.velocity = {static_cast<float>(i % 5) - 2.0f, 6.0f, 1.0f};
        p.stretch = 0.06f;
        batch.particles.push_back(p);
    }
    CameraView camera;
    MeshData out;
    // An untimed first build, so that growing the output is not charged to the measured ones.
    batch.BuildQuads(camera, out);
    TimeWithAllocs(state, "allocs/build", [&] {
        batch.BuildQuads(camera, out);
        benchmark::DoNotOptimize(out.vertices.data());
    });
}
BENCHMARK(BuildStretchedQuads);

void ReadTemplateWithRecords(benchmark::State& state) {
    ComponentRegistry registry;
    registry.Register<ParticleSystem>();
    std::string bursts;
    // The comma goes before each record but the first, since JSON allows none after the last.
    for (int i = 0; i < 16; ++i) bursts += std::string(i ? ", " : "") + R"({"time": 0.1, "count": 4, "cycles": 2})";
    const std::string text = R"({"components": [{"type": "ParticleSystem", "fields": {"bursts": [)" + bursts +
                             R"(], "alphaKeys": [{"time": 0, "value": 0}, {"time": 0.1, "value": 1},
                                {"time": 1, "value": 0}]}}]})";
    TemplateSource source;
    // The source holds a plain pointer, so the registry has to outlive it.
    source.registry = &registry;
    for (auto _ : state) {
        TemplateError error;
        auto t = TemplateParser::Parse(text, source, error);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(ReadTemplateWithRecords);

}  // namespace
