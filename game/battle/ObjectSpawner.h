#pragma once
#include <string>
#include <vector>

#include "game/core/Singleton.h"

namespace game {

// Lays the environment tiles of the route ahead of the player's vessel, in the scenery group that
// suits the player's level.
class EnvironmentSpawn;

class ObjectSpawner : public Singleton<ObjectSpawner> {
    SALVO_COMPONENT(ObjectSpawner)
public:
    static constexpr const char* KIND_PREFIX = "Envi";
    static constexpr int KINDS_PER_GROUP = 3;

    ObjectSpawner() = default;

    // One tile `posZ` units ahead of the vessel, on the line x = 0, y = 0, unrotated.
    void SpawnGround(float posZ);

    // The first tile kind (1, 4 or 7) of the scenery group for a player's level.
    static int GroupBase(int level);
    // The pool name of tile kind `n`.
    static std::string KindName(int n);

private:
    // Reused, so laying a tile allocates nothing once it has grown.
    std::vector<EnvironmentSpawn*> triggers;
};

}  // namespace game
