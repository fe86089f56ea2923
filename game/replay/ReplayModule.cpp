/*
 * Registers the replay overlay's component type with the registry the caller passes.
 */
#include "game/replay/ReplayModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/replay/ReplayOverlay.h"

namespace game {

void RegisterReplay(engine::ComponentRegistry& registry) { registry.RegisterAll<ReplayOverlay>(); }

}  // namespace game
