/*
 * Keeps a process-wide atomic run counter that starts at zero; Begin adds one.
 */
#include "game/core/GameRun.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> generation{0};
}

void GameRun::Begin() { generation.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t GameRun::Current() { return generation.load(std::memory_order_relaxed); }
