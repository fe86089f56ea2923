#pragma once

namespace game {

// The game's managers and delayed-call host now keep their state in the engine they run in, so a
// new engine starts clean on its own. Begin is what tests and benches called before a run when that
// state was process-wide; it has nothing left to do and goes with the next clean-up of its callers.
class GameRun {
public:
    static void Begin() {}
};

}  // namespace game
