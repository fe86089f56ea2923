#pragma once
#include <glm/glm.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

// On the game camera: keeps it at `offset` from the player's vessel.
class CameraMovement : public engine::Behaviour {
    SALVO_COMPONENT(CameraMovement)
public:
    static constexpr glm::vec3 MENU_OFFSET{8.58f, 3.87f, 8.86f};

    CameraMovement() = default;

    glm::vec3 offset{0.0f};

    SALVO_FIELDS(CameraMovement, SALVO_FIELD(offset))

    // The main menu's view of the vessel.
    void ResetCam();
};
