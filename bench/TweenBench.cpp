#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Durations long enough that no tween lands while the benchmark runs, spread so that no two
// neighbours move in step.
float DurationOf(int i) { return 1000.0f + static_cast<float>(i % 97); }
float TargetOf(int i) { return static_cast<float>(i % 13) - 6.0f; }

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = frames > 0 ? static_cast<double>(AllocCount() - before) / frames : 0.0;
}

// One frame of the tween pass over N running float tweens, each written through its setter.
void TweenUpdate(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Object* owner = engine.GetScene().CreateObject("owner");
    std::vector<float> values(count, 0.0f);
    for (int i = 0; i < count; ++i)
        engine::Tween::Field(values[i], TargetOf(i), DurationOf(i), owner).SetLoops(-1, engine::LoopType::YOYO);
    engine::TweenManager& tweens = engine.Tweens();
    tweens.Update(FRAME, FRAME);  // the start values are taken in the first pass
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        tweens.Update(FRAME, FRAME);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(TweenUpdate)->Arg(65536);

// The same through a setter function, as the UI kinds (fill amount, alpha, slider value) run.
void TweenUpdateSetter(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Object* owner = engine.GetScene().CreateObject("owner");
    std::vector<float> values(count, 0.0f);
    const engine::FloatAccess access{[](const void* c) { return *static_cast<const float*>(c); },
                                     [](void* c, float v) { *static_cast<float*>(c) = v; }};
    for (int i = 0; i < count; ++i)
        engine::Tween::Float(owner, access, &values[i], TargetOf(i), DurationOf(i))
            .SetLoops(-1, engine::LoopType::YOYO);
    engine::TweenManager& tweens = engine.Tweens();
    tweens.Update(FRAME, FRAME);
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        tweens.Update(FRAME, FRAME);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    ReportAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(TweenUpdateSetter)->Arg(65536);

// Tweens coming and going: N started every frame, each landing six frames later with a
// completion action. Once the pool has grown to fit, a frame allocates nothing.
void TweenChurn(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::Object* owner = engine.GetScene().CreateObject("owner");
    std::vector<float> values(perFrame, 0.0f);
    int completions = 0;
    engine::TweenManager& tweens = engine.Tweens();
    auto frame = [&] {
        for (int i = 0; i < perFrame; ++i)
            engine::Tween::Field(values[i], TargetOf(i), 0.1f, owner).OnComplete([&completions] { ++completions; });
        tweens.Update(FRAME, FRAME);
    };
    for (int warm = 0; warm < 20; ++warm) frame();
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(values.data());
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(completions);
    state.SetItemsProcessed(state.iterations() * perFrame);
}
BENCHMARK(TweenChurn)->Arg(256);

// The floor: the same interpolation as a raw loop with nothing but the arithmetic.
struct RawTween {
    float elapsed;
    float duration;
    float from;
    float to;
    float* target;
};

void TweenBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<float> values(count, 0.0f);
    std::vector<RawTween> raw(count);
    for (int i = 0; i < count; ++i) raw[i] = {0.0f, DurationOf(i), 0.0f, TargetOf(i), &values[i]};
    for (auto _ : state) {
        for (RawTween& r : raw) {
            r.elapsed += FRAME;
            float t = r.elapsed / r.duration;
            t = t < 1.0f ? t : 1.0f;
            *r.target = r.from + (r.to - r.from) * (t * (2.0f - t));
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(TweenBaseline)->Arg(65536);

}  // namespace
