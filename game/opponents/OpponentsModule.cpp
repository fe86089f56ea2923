/*
 * Sets up the opponents in one call: their component types enter the registry, then the node rules
 * reach the stage.
 */
#include "game/opponents/OpponentsModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"
#include "game/opponents/NodeOpponentRules.h"

namespace game {

void RegisterOpponents(engine::ComponentRegistry& registry) {
    registry.RegisterAll<Boss, Cargo, Enemy>();
    NodeOpponentRules::Register();
}

}  // namespace game
