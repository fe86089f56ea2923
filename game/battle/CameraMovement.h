#pragma once
#include <glm/glm.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/tween/Easing.h"
#include "game/core/CameraRig.h"

namespace game {

// On the game camera: keeps it at `offset` from the player's vessel (after every update, so it
// sees the vessel's move of the same frame) and swings it from the menu view to the battle view.
class CameraMovement : public CameraRig {
    SALVO_COMPONENT(CameraMovement)
public:
    static constexpr engine::Ease REDUCED_MOTION_EASE = engine::Ease::IN_OUT_SINE;

    CameraMovement() = default;

    glm::vec3 offset{0.0f};

    SALVO_FIELDS(CameraMovement, SALVO_FIELD(offset))

    void LateUpdate() override;

    // The main menu's view of the vessel.
    void ResetCam() override;
    // The one-second swing to the battle view.
    void StartCam() override;
    // Shakes the game camera's rig (a shot fired, a hit taken); nothing without a game camera.
    static void Shake();
};

}  // namespace game
