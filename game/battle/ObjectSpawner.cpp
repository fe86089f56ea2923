/*
 * Picks a random tile kind from the level's group, takes such a tile from the pooler and places it
 * relative to the vessel.
 */
#include "game/battle/ObjectSpawner.h"

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "game/battle/EnvironmentSpawn.h"
#include "game/battle/ObjectPooler.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"

namespace game {

// Gives the number just before the group's first kind. Integer division drops the units: level 12
// gives 11 / 10 = 1, then 3, provided TOTAL_LEVEL is above 11.
int ObjectSpawner::GroupBase(int level) { return ((level - 1) % Const::TOTAL_LEVEL) / 10 * KINDS_PER_GROUP; }

std::string ObjectSpawner::KindName(int n) { return KIND_PREFIX + std::to_string(n); }

void ObjectSpawner::SpawnGround(float posZ) {
    GameManager* game = GameManager::Instance();
    ObjectPooler* pooler = ObjectPooler::Instance();
    if (!game || !pooler) return;
    const int base = GroupBase(game->Level());
    // The upper bound is one past the last kind: base 3 gives Range(4, 7) for kinds 4 to 6.
    const int n = engine::Random::Range(base + 1, base + KINDS_PER_GROUP + 1);
    const float vesselZ = game->Player() ? game->Player()->Position().z : 0.0f;
    engine::Object* tile = pooler->spawnFromPool(KindName(n), {0.0f, 0.0f, vesselZ + posZ}, {0.0f, 0.0f, 0.0f});
    if (!tile) return;
    // A tile handed out again gets its spent trigger back, so the route keeps growing.
    triggers.clear();
    // The true argument takes in inactive children, which is what a used trigger is.
    tile->CollectComponentsInChildren(triggers, true);
    for (EnvironmentSpawn* trigger : triggers) trigger->GetObject().SetActive(true);
}

}  // namespace game
