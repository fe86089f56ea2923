#pragma once

namespace game {

// How much a shot of the player's vessel hurts: the weapon level's base damage times the multiplier
// of where the timing knob stood at release.
class DamageRules {
public:
    // Base damage of a weapon upgrade level (20 for a level outside 1..12).
    static float BaseDamageForLevel(int level);
    // The multiplier for a knob angle as the engine reports it, in [0, 360); `perfect` is set for
    // the centre row only.
    static float MultiplierForAngle(float angle, bool& perfect);
};

}  // namespace game
