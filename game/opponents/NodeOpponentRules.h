#pragma once

namespace engine {
class Object;
}

namespace game {

class LevelController;

// The stage's rules for the opponents of its nodes (StageOpponents): which enemies a node holds, how
// they, the boss and the cargo vessel set off, when the node is cleared, and the return to cruising
// speed once the rammers are gone.
class NodeOpponentRules {
public:
    // Hands the rules to the stage; RegisterOpponents calls it.
    static void Register();

    static void Collect(LevelController& stage, engine::Object& node);
    static void StartEnemies(LevelController& stage);
    static void StartBossAndCargo(LevelController& stage, engine::Object& node, bool showBossBar);
    static bool Cleared(const LevelController& stage);
    static void CheckNormalSpeed(LevelController& stage);
    static int Sinkable(const LevelController& stage);
};

}  // namespace game
