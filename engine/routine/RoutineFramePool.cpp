#include "engine/routine/RoutineFramePool.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <new>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool POOLED = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
#else
constexpr bool POOLED = true;
#endif

constexpr std::size_t GRAIN = 32;
constexpr std::size_t LARGEST = 4096;
constexpr std::size_t CLASSES = LARGEST / GRAIN;
// The first refill of a class makes this many blocks; each later one as many as the class has.
constexpr std::size_t FIRST_REFILL = 8;

struct FreeBlock {
    FreeBlock* next;
};

// A run of blocks of one class, made in one allocation; kept for the life of the process.
struct Chunk {
    Chunk* next;
    alignas(std::max_align_t) unsigned char blocks[1];
};

struct Pool {
    std::mutex lock;
    std::array<FreeBlock*, CLASSES> heads{};
    std::array<std::size_t, CLASSES> made{};
    std::size_t idle = 0;
    Chunk* chunks = nullptr;
};

Pool& Shared() {
    // Never destroyed: a routine that ends during the process's exit still finds it.
    static Pool* pool = new Pool;
    return *pool;
}

// Size class of a block: 0 for 1..32 bytes, 1 for 33..64, ...
std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / GRAIN; }

// Makes a run of blocks of class `c` and puts them on its list (the pool's lock held).
void Refill(Pool& pool, std::size_t c) {
    const std::size_t blockSize = (c + 1) * GRAIN;
    const std::size_t count = std::max(FIRST_REFILL, pool.made[c]);
    auto* chunk = static_cast<Chunk*>(::operator new(offsetof(Chunk, blocks) + blockSize * count));
    chunk->next = pool.chunks;
    pool.chunks = chunk;
    for (std::size_t i = 0; i < count; ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk->blocks + i * blockSize);
        block->next = pool.heads[c];
        pool.heads[c] = block;
    }
    pool.made[c] += count;
    pool.idle += count;
}

}  // namespace

void* RoutineFramePool::Take(std::size_t size) {
    if (!POOLED || size > LARGEST) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Pool& pool = Shared();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (!pool.heads[c]) Refill(pool, c);
    FreeBlock* block = pool.heads[c];
    pool.heads[c] = block->next;
    --pool.idle;
    return block;
}

void RoutineFramePool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!POOLED || size > LARGEST) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Pool& pool = Shared();
    std::lock_guard<std::mutex> guard(pool.lock);
    auto* free = static_cast<FreeBlock*>(block);
    free->next = pool.heads[c];
    pool.heads[c] = free;
    ++pool.idle;
}

std::size_t RoutineFramePool::IdleBlocks() {
    Pool& pool = Shared();
    std::lock_guard<std::mutex> guard(pool.lock);
    return pool.idle;
}

}  // namespace engine

namespace engine {
bool RoutineFramePool::Pooled() { return POOLED; }
}  // namespace engine
