#include <benchmark/benchmark.h>

#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Tween.h"

namespace {

// A behaviour that keeps one routine waiting on game seconds, forever.
class Ticker : public engine::Behaviour {
    SALVO_COMPONENT(Ticker)
public:
    Ticker() = default;
    int ticks = 0;
    engine::Routine Tick(double period) {
        for (;;) {
            co_await engine::WaitSeconds{period};
            ++ticks;
        }
    }
};

// The frame of a busy battle: 1,000 running tweens (endless yoyo, so none ends) and 1,000 routines
// waiting on seconds. After warm-up the frame must allocate nothing.
void SteadyFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.GetScene();
    for (int i = 0; i < 1000; ++i) {
        engine::Object* o = scene.CreateObject("tweened");
        engine::Tween::Move(o, {static_cast<float>(i), 1.0f, 2.0f}, 0.5f + 0.001f * static_cast<float>(i))
            .SetLoops(-1, engine::LoopType::YOYO);
        engine::Object* r = scene.CreateObject("waiting");
        auto* ticker = r->AddComponent<Ticker>();
        ticker->StartRoutine(ticker->Tick(0.05 + 0.0001 * i));
    }
    engine.RunFrames(120);  // warm-up: every vector has grown to its steady size
    std::uint64_t frames = 0;
    std::uint64_t before = AllocCount();
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    std::uint64_t allocations = AllocCount() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(SteadyFrame);

}  // namespace
