#pragma once
#include <cstdint>

// Heap allocations made by the whole process so far (every operator new), in a program that links
// bench/AllocCounter.cpp (the bench and the allocation tests). Benchmarks read it before and after
// their timed loop to report allocations per iteration.
std::uint64_t AllocCount();
// The same, made by the calling thread only (what a frame of the main thread costs, whatever the
// asset workers do meanwhile).
std::uint64_t ThreadAllocCount();

// While on (and SALVO_ALLOC_TRACE is set in the environment), every allocation prints its stack.
void TraceAllocations(bool on);
