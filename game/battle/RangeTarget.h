#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace game {

// A static target of the firing range: takes "Damaged" like an enemy or a cargo vessel would, logs
// each hit, keeps the count and adds a child "Hit N" per hit, so a run's log and scene dump show
// what the shells did.
class RangeTarget : public engine::Behaviour {
    SALVO_COMPONENT(RangeTarget)
public:
    RangeTarget() = default;

    int hits = 0;
    float damageTaken = 0.0f;

    SALVO_FIELDS(RangeTarget, SALVO_FIELD(hits), SALVO_FIELD(damageTaken))

    void Awake() override;
    void Damaged(float amount);
};

}  // namespace game
