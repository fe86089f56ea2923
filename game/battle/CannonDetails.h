#pragma once
#include <vector>

#include "engine/data/FieldRecord.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "game/battle/Cannon.h"

namespace game {

// One weapon tier of the player's vessel: the gun models shown together (the first two turn toward
// the aim point), the firing points, and one shell object per firing point, same index.
struct CannonDetails {
    std::vector<engine::Ref<engine::Object>> weapons;
    std::vector<engine::Ref<engine::Object>> muzzle;
    std::vector<engine::Ref<Cannon>> cannon;
    SALVO_RECORD(CannonDetails, SALVO_FIELD(weapons), SALVO_FIELD(muzzle), SALVO_FIELD(cannon))
};

}  // namespace game
