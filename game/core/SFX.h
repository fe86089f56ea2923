#pragma once
#include <cstdint>

#include "engine/data/FieldEnum.h"
#include "game/core/Const.h"

namespace game {

// The sound effects; the value is the index into the effect clip table (Const::TOTAL_SFX entries).
enum class SFX : std::int32_t {
    ACCEPT = 0,
    BUY = 1,
    COIN = 2,
    DECLINE = 3,
    WIN = 4,
    LOSE = 5,
    RANDOM = 6,
    GETSKIN = 7,
    FINISH = 8,
    FINISH_HOLE = 9,
    SHOOT = 10,
    EXPLODE = 11,
    SPLASH = 12,
};
SALVO_ENUM_NAMES(SFX, ACCEPT, BUY, COIN, DECLINE, WIN, LOSE, RANDOM, GETSKIN, FINISH, FINISH_HOLE, SHOOT, EXPLODE,
                 SPLASH)

static_assert(static_cast<int>(SFX::SPLASH) + 1 == Const::TOTAL_SFX, "the clip table has one entry per effect");

}  // namespace game
