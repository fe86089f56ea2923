#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/opponents/HostileVesselFields.h"

namespace game {

// The large vessel that holds a node of some stages. It fights like an enemy, but cannot be sunk
// while any of its legs (escort enemies whose `boss` names it) is afloat, and opens fire with its
// last two legs when the others are gone.
class Boss : public engine::Behaviour, public HostileVesselFields {
    SALVO_COMPONENT(Boss)
public:
    // With exactly this many legs left the boss and its legs open fire.
    static constexpr std::size_t LEGS_TO_OPEN_FIRE = 2;

    Boss() = default;

    engine::Ref<engine::UiImage> cooldownImg;
    std::vector<engine::Ref<engine::Object>> legs;

    SALVO_FIELDS(Boss, SALVO_FIELD(minCooldown), SALVO_FIELD(maxCooldown), SALVO_FIELD(hp), SALVO_FIELD(maxHP),
                 SALVO_FIELD(angleMultiplier), SALVO_FIELD(speed), SALVO_FIELD(speedToCenter), SALVO_FIELD(boatSpeed),
                 SALVO_FIELD(chanceMissPercentage), SALVO_FIELD(muzzle), SALVO_FIELD(cannon), SALVO_FIELD(cooldownImg),
                 SALVO_FIELD(hpFill), SALVO_FIELD(hpFillWhite), SALVO_FIELD(spawnPoint), SALVO_FIELD(patrolPoint),
                 SALVO_FIELD(smokes), SALVO_FIELD(legs), SALVO_FIELD(delayExplode), SALVO_FIELD(isSubmarine),
                 SALVO_FIELD(canShoot))

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Object& other) override;
    void OnDestroy() override;

    void StartMove(float delay);
    void Damaged(float dmg);
    // A leg `go` has been sunk.
    void CheckLeg(engine::Object* go);
    void Shoot();
    engine::Routine StartShootRoutine();
    static void CalculatePathWithHeight(const glm::vec3& targetPos, float h, float& v0, float& angle, float& time);
    engine::Routine MovementRoutine(glm::vec3 direction, float v0, float angle, float time, int muzzleID);

private:
    void Engage();
    void Kill();
    void Ram();
    // A ram does not restore the cruising speed; a kill does.
    void Die(bool checkSpeed);
};

}  // namespace game
