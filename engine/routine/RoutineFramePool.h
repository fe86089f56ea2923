#pragma once
#include <cstddef>

namespace engine {

// Recycled memory for routine frames and their tasks. A battle starts the same few routines over
// and over (a shell's flight, a volley, a bar's animation); their coroutine frames come back here
// when they end and the next start of the same size takes one back, so a running game does not
// allocate for them. Blocks are kept per size class (multiples of 32 bytes up to 4 KB; larger ones
// go straight to the heap); an empty class is refilled with as many blocks as it has (8 at first),
// so the heap is asked a handful of times while a game's routines reach their peak, and never after.
// The memory stays with the process. Sanitizer builds use the heap directly, so a use after the
// end of a routine is still caught.
class RoutineFramePool {
public:
    static void* Take(std::size_t size);
    static void Give(void* block, std::size_t size) noexcept;
    // Blocks idle in the pool (for tests).
    static std::size_t IdleBlocks();
    // False in sanitizer builds, where every block comes from the heap.
    static bool Pooled();
};

// A standard allocator over the pool, for the shared state of routine tasks.
template <class T>
struct RoutinePoolAllocator {
    using value_type = T;
    RoutinePoolAllocator() = default;
    template <class U>
    RoutinePoolAllocator(const RoutinePoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(RoutineFramePool::Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { RoutineFramePool::Give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RoutinePoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine
