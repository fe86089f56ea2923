#pragma once
#include <benchmark/benchmark.h>

#include "bench/AllocCounter.h"

// The timed loop of a benchmark that runs `step` once an iteration and reports, as `counter`, the
// heap allocations one run of it makes.
template <class Step>
void TimeWithAllocs(benchmark::State& state, const char* counter, Step step) {
    const std::uint64_t before = AllocCount();
    for (auto _ : state) step();
    state.counters[counter] = static_cast<double>(AllocCount() - before) / static_cast<double>(state.iterations());
}
