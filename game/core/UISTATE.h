#pragma once
#include <cstdint>

#include "engine/data/FieldEnum.h"

namespace game {

// The screen states of the screen manager. The values index tables elsewhere: never renumber.
enum class UISTATE : std::int32_t {
    MENU = 0,
    LEAVE = 1,
    INGAME = 2,
    SETTINGS = 3,
    WIN = 4,
    LOSE = 5,
    SHOP = 6,
};
SALVO_ENUM_NAMES(UISTATE, MENU, LEAVE, INGAME, SETTINGS, WIN, LOSE, SHOP)

}  // namespace game
