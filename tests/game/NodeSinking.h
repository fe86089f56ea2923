// Sinks every vessel of the level controller's current node once the node's vessels have all come
// in, as the player's shells would: the battle tests use it to move a stage on to its next node.
#pragma once

#include <vector>

#include "CoreTestWorld.h"
#include "engine/scene/Object.h"
#include "game/battle/LevelController.h"
#include "game/core/Messages.h"
#include "game/opponents/Enemy.h"

namespace coretest {

inline void SinkCurrentNode(CoreTestWorld& world, game::LevelController& level) {
    world.RunUntil([&] {
        for (auto& enemy : level.currNodeEnemies)
            if (enemy && !enemy->startMove) return false;
        return true;
    });
    // A copy: a sinking vessel may leave the node's list while the messages go out.
    std::vector<engine::Ref<game::Enemy>> enemies = level.currNodeEnemies;
    for (auto& enemy : enemies)
        if (enemy) enemy->GetObject().SendMessage(game::Messages::DAMAGED, 1.0e6f);
}

}  // namespace coretest
