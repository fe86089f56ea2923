#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace game {

// Keeps the aiming marker lying flat on the sea, so its own right and up axes are world x and z
// and a drag moves it across the water.
class Crosshair : public engine::Behaviour {
    SALVO_COMPONENT(Crosshair)
public:
    static constexpr float SEA_HEIGHT = 0.2f;

    Crosshair() = default;

    // After the vessel has moved it this frame.
    void LateUpdate() override;
    // Euler (90, 0, 0) and world y SEA_HEIGHT, world x and z kept.
    void Flatten();
};

}  // namespace game
