#pragma once
#include <cstdint>

// The game's process-wide state (singleton records, the delayed-call host's first-use flag) belongs
// to one run of the main scene. A process runs the game once, so nothing needs this in play; tests
// and tools that run several engines one after the other call Begin before each, and the state of
// the previous run is dropped the next time it is read.
class GameRun {
public:
    static void Begin();
    static std::uint64_t Current();
};
