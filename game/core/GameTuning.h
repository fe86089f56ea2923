#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "game/core/Tuning.h"

namespace game {

// Holds the tuning record of its template and makes it the running engine's tuning as it wakes.
class GameTuning : public engine::Behaviour {
    SALVO_COMPONENT(GameTuning)
public:
    GameTuning() = default;

    Tuning tuning;

    SALVO_FIELDS(GameTuning, SALVO_FIELD(tuning))

    // Out-of-range values give way to the defaults, each with a warning.
    void Awake() override { Tuning::Use(Tuning::Checked(tuning)); }
};

}  // namespace game
