#pragma once
#include <cstdint>

// Heap allocations made by the whole bench process so far (every operator new). Benchmarks read it
// before and after their timed loop to report allocations per iteration.
std::uint64_t AllocCount();

// While on (and SALVO_ALLOC_TRACE is set in the environment), every allocation prints its stack.
void TraceAllocations(bool on);
