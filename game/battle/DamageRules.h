#pragma once

namespace game {

// How much a shot of the player's vessel hurts: the weapon level's base damage times the multiplier
// of where the timing knob stood at release.
class DamageRules {
public:
    // Base damage of a weapon upgrade level (20 for a level outside 1..12).
    static float BaseDamageForLevel(int level);
    // Half the width of the perfect zone in degrees: as the rule has it, and with the timing assist.
    static constexpr float PERFECT_BOUND = 5.0f;
    static constexpr float ASSISTED_PERFECT_BOUND = 10.0f;

    // The multiplier for a knob angle as the engine reports it, in [0, 360); `perfect` is set for
    // the centre row only. `assisted` doubles the perfect zone, which the next row gives up; the
    // multipliers and the outer rows stay.
    static float MultiplierForAngle(float angle, bool& perfect, bool assisted = false);
};

}  // namespace game
