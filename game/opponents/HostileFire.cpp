#include "game/opponents/HostileFire.h"

#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "game/core/Tuning.h"
#include "game/opponents/BattleFeedback.h"

namespace game {

HostileFire::Aim HostileFire::Roll(float chanceMissPercentage) {
    Aim aim;
    aim.lateral = static_cast<float>(engine::Random::Range(-1, 1));
    aim.longitudinal = static_cast<float>(engine::Random::Range(-2, 2));
    // The integer Range excludes its upper bound, so the + 1 lets 100 come up; a chance of 0 still
    // misses on a roll of 0.
    const int roll = engine::Random::Range(0, ROLL_MAX + 1);
    aim.miss = IsMiss(chanceMissPercentage, roll);
    if (aim.miss) {
        aim.lateral = engine::Random::Value() > 0.5f ? -MISS_LATERAL : MISS_LATERAL;
        aim.longitudinal = engine::Random::Value() > 0.5f ? -MISS_LONGITUDINAL : MISS_LONGITUDINAL;
    }
    return aim;
}

glm::vec3 HostileFire::AimPoint(const glm::vec3& playerPos, const Aim& aim) {
    return playerPos + glm::vec3(aim.lateral, AIM_HEIGHT, aim.longitudinal);
}

float HostileFire::Cooldown(float minCooldown, float maxCooldown) {
    return engine::Random::Range(minCooldown, maxCooldown);
}

engine::Routine HostileFire::Flight(engine::Ref<engine::Object> muzzle, engine::Ref<engine::Object> shell,
                                    BallisticSolution shot, const float& timeFactor, const bool& isMiss,
                                    bool carriesHit) {
    if (!shell) co_return;
    shell->SetActive(true);
    // A later volley from the same muzzle flies the same shell. From then on this flight has no shell
    // to move or hide, but it still lands where its own path ends: where the newer shell is, its
    // burst would hang in mid-air by the shooter and throw its debris across the sky.
    bool holdsShell = true;
    bool flown = false;
    glm::vec3 placed{0.0f};
    glm::vec3 end = muzzle ? Trajectory::PointAt(muzzle->Position(), shot, shot.time) : shell->Position();
    float t = 0.0f;
    while (t < shot.time) {
        holdsShell = holdsShell && shell && !(flown && shell->LocalPosition() != placed);
        if (muzzle) {
            end = Trajectory::PointAt(muzzle->Position(), shot, shot.time);
            if (holdsShell) {
                Trajectory::FlyTo(*shell, Trajectory::PointAt(muzzle->Position(), shot, t));
                placed = shell->LocalPosition();
                flown = true;
            }
        }
        t += engine::Time::DeltaTime() * timeFactor;
        co_await engine::WaitFrame{};
    }
    holdsShell = holdsShell && shell && !(flown && shell->LocalPosition() != placed);
    Land(holdsShell ? shell->Position() : end, holdsShell ? shell.Get() : nullptr, isMiss, carriesHit);
}

void HostileFire::Land(const glm::vec3& where, engine::Object* shell, bool miss, bool carriesHit) {
    BattleFeedback::Effect(miss ? BattleFeedback::WATER_SPLASH : BattleFeedback::EXPLODE, where,
                           Tuning::Current().shortEffectLife);
    if (shell) shell->SetActive(false);
    if (miss || !carriesHit) return;
    BattleFeedback::Sound(SFX::EXPLODE);
    BattleFeedback::HitPlayer();
}

}  // namespace game
