#pragma once

namespace engine {
class Engine;
}

namespace game {

// What follows a battle from the press of Play: the recorder of a battle being played, or the
// player of a recorded one. One per engine at most; the main menu tells the engine's tape when a
// battle starts, before anything of it has run.
class BattleTape {
public:
    virtual ~BattleTape() = default;
    virtual void BattleStarting() = 0;
    // Whether the battle just fought can be watched again, and the request to do so.
    virtual bool CanWatchLast() const { return false; }
    virtual void WatchLast() {}

    // The running engine's tape, if any, hears that a battle starts.
    static void Starting();
    // The win and lose screens' Replay button: through the running engine's tape, if any.
    static bool CanWatch();
    static void Watch();
    static void Attach(engine::Engine& engine, BattleTape* tape);
    static void Detach(engine::Engine& engine, BattleTape* tape);
};

}  // namespace game
