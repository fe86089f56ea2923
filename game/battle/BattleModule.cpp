/*
 * Makes the battle's components known to the registry and hands BattleReset a callback that
 * empties the object pools, so the reset itself runs later, whenever that callback is invoked.
 */
#include "game/battle/BattleModule.h"

#include "engine/data/ComponentRegistry.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/Cannon.h"
#include "game/battle/Crosshair.h"
#include "game/battle/EffectShowcase.h"
#include "game/battle/EnvironmentSpawn.h"
#include "game/battle/FiringRange.h"
#include "game/battle/GunLooks.h"
#include "game/battle/LevelController.h"
#include "game/battle/ObjectPooler.h"
#include "game/battle/ObjectSpawner.h"
#include "game/battle/PaletteStripe.h"
#include "game/battle/ParticleCollision.h"
#include "game/battle/ParticleManager.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/RangeTarget.h"
#include "game/core/BattleReset.h"

namespace game {

void RegisterBattle(engine::ComponentRegistry& registry) {
    registry.RegisterAll<CameraMovement, Cannon, Crosshair, EffectShowcase, EnvironmentSpawn, FiringRange, GunLooks,
                         LevelController, ObjectPooler, ObjectSpawner, PaletteStripe, ParticleCollision,
                         ParticleManager, PlayerControl, RangeTarget>();
    // The pools of the last battle are emptied before each stage loads.
    BattleReset::Set([] {
        // The pooler is looked up when the callback runs, not when it is set, so it acts on
        // whichever pooler exists then; with none there is nothing to empty.
        if (ObjectPooler* pooler = ObjectPooler::Instance()) pooler->Reset();
    });
}

}  // namespace game
