#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"

namespace game {

// The fields an enemy and the boss have alike, set by their templates under these names; each keeps
// its own field table (their orders differ) and adds what only it has.
struct HostileVesselFields {
    float minCooldown = 0.0f;
    float maxCooldown = 0.0f;
    float hp = 0.0f;
    float maxHP = 0.0f;
    float angleMultiplier = 0.0f;
    // Time factor of the vessel's shells.
    float speed = 0.0f;
    float speedToCenter = 0.0f;
    float boatSpeed = 0.0f;
    float chanceMissPercentage = 0.0f;
    bool isDie = false;
    bool isMiss = false;
    std::vector<engine::Ref<engine::Object>> muzzle;
    std::vector<engine::Ref<engine::Object>> cannon;
    engine::Ref<engine::UiImage> hpFill;
    engine::Ref<engine::UiImage> hpFillWhite;
    engine::Ref<engine::Object> spawnPoint;
    engine::Ref<engine::Object> patrolPoint;
    std::vector<engine::Ref<engine::Object>> smokes;
    glm::vec3 startPos{0.0f};
    glm::vec3 startRot{0.0f};
    float delayExplode = 2.0f;
    bool isSubmarine = false;
    bool canShoot = true;
    bool startMove = false;
    engine::RoutineHandle StartShoot;
    engine::RoutineHandle Movement;
};

}  // namespace game
