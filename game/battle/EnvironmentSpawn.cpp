/*
 * Hides the trigger before asking for the next tile, because SpawnGround may hand out this same
 * tile and switch its trigger back on.
 */
#include "game/battle/EnvironmentSpawn.h"

#include "engine/scene/Object.h"
#include "game/battle/ObjectSpawner.h"

namespace game {

void EnvironmentSpawn::OnTriggerEnter(engine::Object& other) {
    if (isSpawn || other.tag != "Player") return;
    isSpawn = true;
    GetObject().SetActive(false);
    if (ObjectSpawner* spawner = ObjectSpawner::Instance()) spawner->SpawnGround(NEXT_TILE_AHEAD);
    isSpawn = false;
}

}  // namespace game
