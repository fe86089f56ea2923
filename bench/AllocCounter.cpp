#include "bench/AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

// Every allocation of the process that links this file passes through here, so that benchmarks
// and the allocation tests can prove a steady state allocates nothing.
namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<bool> tracing{false};
thread_local bool inTrace = false;
thread_local std::uint64_t threadAllocations = 0;

// With SALVO_ALLOC_TRACE set, each allocation made while a benchmark traces prints the stack that
// made it to stderr (addresses; `addr2line -fCe salvo_bench` names them), to find what a steady
// loop still allocates.
void TraceAllocation(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    inTrace = true;
    void* frames[24];
    const int depth = backtrace(frames, 24);
    char header[64];
    const int n = std::snprintf(header, sizeof header, "allocation of %zu bytes:\n", size);
    if (n > 0) (void)!write(STDERR_FILENO, header, static_cast<std::size_t>(n));
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    inTrace = false;
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    TraceAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    std::size_t a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t AllocCount() { return allocations.load(std::memory_order_relaxed); }

std::uint64_t ThreadAllocCount() { return threadAllocations; }

void TraceAllocations(bool on) {
    static const bool wanted = [] {
        if (!std::getenv("SALVO_ALLOC_TRACE")) return false;
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder now, not inside a traced allocation
        return true;
    }();
    tracing.store(on && wanted, std::memory_order_relaxed);
}

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
