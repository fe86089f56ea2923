#include "game/replay/ReplayClock.h"

namespace game {

void ReplayClock::Follow(const BattleRecording& recording) {
    SetTickSeconds(recording.tickSeconds);
    steps = recording.tickSteps;
    next = 0;
    ticks = recording.startTicks;
    following = true;
}

// Past the recording's end the last step repeats: the frames after the end are the replay's own.
std::int64_t ReplayClock::NextTicks() {
    if (!following) return ++ticks;
    if (next < steps.size()) return ticks += steps[next++];
    return ticks += steps.empty() ? 1 : steps.back();
}

}  // namespace game
