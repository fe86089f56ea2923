#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/core/AssetNames.h"
#include "game/opponents/Boss.h"
#include "game/opponents/HostileVessel.h"
#include "game/opponents/HostileVesselFields.h"

namespace game {

// A hostile vessel of a stage node: gunboat, submarine, rammer or a boss's leg. It sails in from its
// spawn point, turns to its battle heading, keeps pace with the player's vessel and fires volleys
// decided in advance to hit or miss; at zero hit points it explodes, drops a crate, pays or heals,
// and lets the level controller move on.
class Enemy : public engine::Behaviour, public HostileVesselFields {
    SALVO_COMPONENT(Enemy)
public:
    // One row of the difficulty table.
    struct Difficulty {
        float chanceMissPercentage = 0.0f;
        float minCooldown = 0.0f;
        float maxCooldown = 0.0f;
        // From level 31 on the template's hit points give way to a random 150..249.
        bool randomHP = false;
    };

    static constexpr const char* CRATE_PATH = AssetNames::CRATE;
    // What a kill pays when it does not heal, by a draw of 0..2.

    Enemy() = default;

    bool isFacePlayer = false;
    engine::Ref<Boss> boss;

    SALVO_FIELDS(Enemy, SALVO_FIELD(minCooldown), SALVO_FIELD(maxCooldown), SALVO_FIELD(hp), SALVO_FIELD(maxHP),
                 SALVO_FIELD(angleMultiplier), SALVO_FIELD(speed), SALVO_FIELD(speedToCenter), SALVO_FIELD(boatSpeed),
                 SALVO_FIELD(chanceMissPercentage), SALVO_FIELD(muzzle), SALVO_FIELD(cannon), SALVO_FIELD(hpFill),
                 SALVO_FIELD(hpFillWhite), SALVO_FIELD(spawnPoint), SALVO_FIELD(patrolPoint), SALVO_FIELD(smokes),
                 SALVO_FIELD(delayExplode), SALVO_FIELD(isSubmarine), SALVO_FIELD(isFacePlayer), SALVO_FIELD(canShoot),
                 SALVO_FIELD(boss))

    static Difficulty DifficultyFor(int level);

    // Creation: battle position and heading recorded, placed at the spawn point, tuned to the level.
    void Awake() override;
    // Sailing.
    void Update() override;
    // Ramming.
    void OnTriggerEnter(engine::Object& other) override;
    void OnDestroy() override;

    // The approach to the battle position, then the turn, then the fight.
    void StartMove(float delay);
    void Damaged(float dmg);
    void ActivateShoot();
    void Shoot();
    engine::Routine StartShootRoutine();
    static void CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time);
    engine::Routine MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID);

private:
    void ApplyDifficulty();
    void Engage();
    void StartPatrol();
    engine::Routine DiveRoutine();
    void Kill();
    void Ram();
    void Die();
};

}  // namespace game
