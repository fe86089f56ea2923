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
    static constexpr glm::vec3 MENU_OFFSET{8.58f, 3.87f, 8.86f};
    static constexpr glm::vec3 BATTLE_OFFSET{3.72f, 6.98f, -12.61f};
    static constexpr glm::vec3 BATTLE_EULER{15.0f, -12.0f, 0.0f};
    static constexpr float SHAKE_TIME = 0.3f;
    static constexpr float SHAKE_STRENGTH = 0.4f;
    static constexpr int SHAKE_VIBRATO = 10;
    static constexpr float SHAKE_RANDOMNESS = 90.0f;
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
