#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace game {

// On the trigger of an environment tile: when the vessel reaches it, the next tile is laid 200 units
// ahead. The trigger hides itself, so it fires once per time its tile is laid.
class EnvironmentSpawn : public engine::Behaviour {
    SALVO_COMPONENT(EnvironmentSpawn)
public:
    static constexpr float NEXT_TILE_AHEAD = 200.0f;

    EnvironmentSpawn() = default;

    bool isSpawn = false;

    void OnTriggerEnter(engine::Object& other) override;
};

}  // namespace game
