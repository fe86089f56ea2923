#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/FieldEnum.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/core/Tuning.h"

namespace game {

// A harmless supply vessel that crosses a node: in from its spawn point, a linger, a turn and back
// out. Sunk in time it heals the player's vessel or pays into the battle's purse. It is no kill and
// the node never waits for it.
class Cargo : public engine::Behaviour {
    SALVO_COMPONENT(Cargo)
public:
    enum class CARGO_TYPE : int { HEAL = 0, MONEY = 1, GEAR = 2 };

    Cargo() = default;

    engine::Ref<engine::Object> spawnPoint;
    engine::Ref<engine::Object> endPoint;
    float stayDuration = 0.0f;
    glm::vec3 startPos{0.0f};
    float delayExplode = 2.0f;
    float hp = Tuning::Current().cargoFullHP;
    float maxHP = Tuning::Current().cargoFullHP;
    bool isDie = false;
    engine::Ref<engine::UiImage> hpFill;
    engine::Ref<engine::UiImage> hpFillWhite;
    CARGO_TYPE cargoType = CARGO_TYPE::HEAL;
    // One look per kind, indexed by CARGO_TYPE.
    std::vector<engine::Ref<engine::Object>> types;

    SALVO_FIELDS(Cargo, SALVO_FIELD(spawnPoint), SALVO_FIELD(endPoint), SALVO_FIELD(stayDuration),
                 SALVO_FIELD(delayExplode), SALVO_FIELD(hpFill), SALVO_FIELD(hpFillWhite), SALVO_FIELD(types))

    void Awake() override;
    void OnDestroy() override;

    // The visit: in at 12 units/s, a linger, a turn, out again in the same time.
    void StartMove();
    void Damaged(float dmg);

    // The time one way of the visit takes from the cargo's current place.
    float SailTime() const;

private:
    void Linger(float sailTime);
    void SailOut(float sailTime);
    void Die();
};

SALVO_ENUM_NAMES(Cargo::CARGO_TYPE, HEAL, MONEY, GEAR)

}  // namespace game
