#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/scene/Behaviour.h"

namespace {

class Counter : public engine::Behaviour {
    SALVO_COMPONENT(Counter)
public:
    Counter() = default;
    int ticks = 0;
    void Update() override { ++ticks; }
};

// A frame of N behaviours with trivial updates, through the whole frame loop.
void Dispatch(benchmark::State& state) {
    engine::Engine engine;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) engine.GetScene().CreateObject("o")->AddComponent<Counter>();
    engine.Frame();  // start hooks
    for (auto _ : state) engine.Frame();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(Dispatch)->Arg(10000);

// The floor: the same behaviours (same objects, same memory) called through plain virtual calls
// from a vector, with no engine in between. Dispatch ÷ this is what the frame loop adds.
void DispatchBaseline(benchmark::State& state) {
    engine::Engine engine;
    const int n = static_cast<int>(state.range(0));
    std::vector<engine::Behaviour*> list;
    for (int i = 0; i < n; ++i) list.push_back(engine.GetScene().CreateObject("o")->AddComponent<Counter>());
    for (auto _ : state) {
        for (engine::Behaviour* b : list) b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DispatchBaseline)->Arg(10000);

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainCounter : PlainBase {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// For scale: virtual calls on tiny objects packed together in memory. The gap to DispatchBaseline
// is memory layout (a scene object and its components are far larger), not dispatch.
void DispatchPackedObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < n; ++i) objects.push_back(std::make_unique<PlainCounter>());
    std::vector<PlainBase*> list;
    for (auto& o : objects) list.push_back(o.get());
    for (auto _ : state) {
        for (PlainBase* o : list) o->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(DispatchPackedObjects)->Arg(10000);

}  // namespace
