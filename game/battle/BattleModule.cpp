#include "game/battle/BattleModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/Cannon.h"
#include "game/battle/Crosshair.h"
#include "game/battle/EffectShowcase.h"
#include "game/battle/EnvironmentSpawn.h"
#include "game/battle/FiringRange.h"
#include "game/battle/LevelController.h"
#include "game/battle/ObjectPooler.h"
#include "game/battle/ObjectSpawner.h"
#include "game/battle/PaletteStripe.h"
#include "game/battle/ParticleCollision.h"
#include "game/battle/ParticleManager.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/RangeTarget.h"

namespace game {

void RegisterBattle(engine::ComponentRegistry& registry) {
    registry.RegisterAll<CameraMovement, Cannon, Crosshair, EffectShowcase, EnvironmentSpawn, FiringRange,
                         LevelController, ObjectPooler, ObjectSpawner, PaletteStripe, ParticleCollision,
                         ParticleManager, PlayerControl, RangeTarget>();
}

}  // namespace game
