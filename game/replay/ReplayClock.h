#pragma once
#include <cstddef>
#include <vector>

#include "engine/time/Clock.h"
#include "game/replay/BattleRecording.h"

namespace game {

// The clock of an engine playing a recorded battle: a frame of 1/60 s each while the game starts
// up to its menu, then, from Follow on, the recorded ticks, so every frame of the battle gets the
// very reading it had when it was played.
class ReplayClock : public engine::TickClock {
public:
    ReplayClock() : TickClock(1.0 / 60.0) {}
    void Follow(const BattleRecording& recording);

protected:
    std::int64_t NextTicks() override;

private:
    std::vector<std::int64_t> steps;
    std::size_t next = 0;
    std::int64_t ticks = 0;
    bool following = false;
};

}  // namespace game
