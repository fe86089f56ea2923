#pragma once

namespace engine {
class Object;
}

namespace game {

class LevelController;

// How the stage drives the opponents of its nodes without seeing them: the opponents subsystem sets
// these rules when it is registered (RegisterOpponents). Until then a node has no opponents: nothing
// sails and every node counts as cleared.
class StageOpponents {
public:
    struct Rules {
        // Keeps the node's enemies as the stage's current ones.
        void (*collect)(LevelController& stage, engine::Object& node) = nullptr;
        // The current enemies sail in; while a rammer closes in, the vessel and the others slow down.
        void (*startEnemies)(LevelController& stage) = nullptr;
        // The node's boss (showing its bar when asked) and its cargo vessel set off.
        void (*startBossAndCargo)(LevelController& stage, engine::Object& node, bool showBossBar) = nullptr;
        // Whether every current enemy and the boss are dead.
        bool (*cleared)(const LevelController& stage) = nullptr;
        // With no rammer of the node left, the other enemies and the vessel return to cruising speed.
        void (*checkNormalSpeed)(LevelController& stage) = nullptr;
        // How many of the stage's vessels can sink (each leaves a crate), shown or not.
        int (*sinkable)(const LevelController& stage) = nullptr;
    };

    static void Set(const Rules& rules);
    static Rules Get();
};

}  // namespace game
