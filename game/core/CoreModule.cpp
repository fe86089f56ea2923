/*
 * Lists the core component types for the registry in one call; a new core component must be added
 * here before templates can use it.
 */
#include "game/core/CoreModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/core/AdsManager.h"
#include "game/core/Chronos.h"
#include "game/core/GameManager.h"
#include "game/core/GameTuning.h"
#include "game/core/ResourceManager.h"
#include "game/core/ScreenOptimizer.h"

namespace game {

void RegisterCore(engine::ComponentRegistry& registry) {
    registry.RegisterAll<AdsManager, Chronos, GameManager, GameTuning, ResourceManager, ScreenOptimizer>();
}

}  // namespace game
