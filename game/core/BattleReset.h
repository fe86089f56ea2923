#pragma once

namespace game {

// How the game manager clears what the last battle left in the battle's pools before a stage
// loads, without seeing them: the battle subsystem sets the reset when it is registered
// (RegisterBattle); until then there is nothing to clear.
class BattleReset {
public:
    using Reset = void (*)();

    static void Set(Reset reset);
    static void Run();
};

}  // namespace game
