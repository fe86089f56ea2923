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

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainCounter : PlainBase {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// The floor: N plain virtual calls through a vector of pointers to separately allocated objects.
void DispatchBaseline(benchmark::State& state) {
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
BENCHMARK(DispatchBaseline)->Arg(10000);

}  // namespace
