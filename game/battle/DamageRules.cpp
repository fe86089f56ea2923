#include "game/battle/DamageRules.h"

#include <array>
#include <cstddef>

namespace game {

namespace {
constexpr std::array<float, 12> BASE_DAMAGE{20, 25, 35, 40, 50, 55, 65, 70, 80, 85, 95, 100};
constexpr float UNKNOWN_LEVEL_DAMAGE = 20.0f;

// Rows by distance of the knob from the centre, as bounds on the reported angle.
struct MultiplierRow {
    float nearBound;  // from the centre on the right: angle strictly above this...
    float farBound;   // ...and strictly below this; mirrored on the left (360 - bound)
    float multiplier;
};
constexpr std::array<MultiplierRow, 2> SIDE_ROWS{{{5.0f, 18.0f, 1.75f}, {18.0f, 35.0f, 1.5f}}};
constexpr float PERFECT_MULTIPLIER = 2.0f;
constexpr float MISS_MULTIPLIER = 1.25f;
}  // namespace

float DamageRules::BaseDamageForLevel(int level) {
    if (level < 1 || level > static_cast<int>(BASE_DAMAGE.size())) return UNKNOWN_LEVEL_DAMAGE;
    return BASE_DAMAGE[static_cast<std::size_t>(level - 1)];
}

float DamageRules::MultiplierForAngle(float angle, bool& perfect, bool assisted) {
    const float bound = assisted ? ASSISTED_PERFECT_BOUND : PERFECT_BOUND;
    perfect = angle > 360.0f - bound || angle < bound;
    if (perfect) return PERFECT_MULTIPLIER;
    for (const MultiplierRow& row : SIDE_ROWS) {
        const float nearBound = row.nearBound == PERFECT_BOUND ? bound : row.nearBound;
        const bool right = angle > nearBound && angle < row.farBound;
        const bool left = angle > 360.0f - row.farBound && angle < 360.0f - nearBound;
        if (right || left) return row.multiplier;
    }
    return MISS_MULTIPLIER;
}

}  // namespace game
