#include "game/core/BattleReset.h"

#include <atomic>

namespace game {

namespace {
// Code, not state: every engine of the process resets its own pools through it.
std::atomic<BattleReset::Reset> current{nullptr};
}  // namespace

void BattleReset::Set(Reset reset) { current.store(reset); }

void BattleReset::Run() {
    if (Reset reset = current.load()) reset();
}

}  // namespace game
