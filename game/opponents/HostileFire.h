#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"
#include "game/battle/Trajectory.h"

namespace engine {
class Object;
}

namespace game {

// The volleys of enemies and the boss: each decided in advance to hit or miss, every muzzle aimed
// at one point by the shared solver, and shells that land with the shooter's latest outcome.
class HostileFire {
public:
    // Aim points sit this high above the vessel's waterline.
    static constexpr float AIM_HEIGHT = 1.5f;
    static constexpr float MISS_LATERAL = 2.0f;
    static constexpr float MISS_LONGITUDINAL = 4.0f;
    static constexpr int ROLL_MAX = 100;

    struct Aim {
        bool miss = false;
        float lateral = 0.0f;
        float longitudinal = 0.0f;
    };

    // A roll of 0..100 misses when the miss chance reaches it: chance 70 misses on 71 of 101 rolls.
    static bool IsMiss(float chanceMissPercentage, int roll) {
        return chanceMissPercentage >= static_cast<float>(roll);
    }
    // The outcome and offsets of one volley (lateral −1 or 0 and longitudinal −2..1 on a hit; ±2 and
    // ±4 on a miss).
    static Aim Roll(float chanceMissPercentage);
    static glm::vec3 AimPoint(const glm::vec3& playerPos, const Aim& aim);
    // A uniformly random pause between volleys.
    static float Cooldown(float minCooldown, float maxCooldown);

    // One shell's flight from `muzzle`: the parabola re-measured from the muzzle every frame, time
    // advancing by frame time × `timeFactor`; on landing a splash if `isMiss` (read then) is set,
    // else an explosion, and for the volley's first muzzle the hit on the player's vessel. A flight
    // whose shell a later volley took over lands at the end of its own path, without the shell.
    static engine::Routine Flight(engine::Ref<engine::Object> muzzle, engine::Ref<engine::Object> shell,
                                  BallisticSolution shot, const float& timeFactor, const bool& isMiss, bool carriesHit);
    // The landing at `where`; `shell` (when given) hides.
    static void Land(const glm::vec3& where, engine::Object* shell, bool miss, bool carriesHit);
};

}  // namespace game
