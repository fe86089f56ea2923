#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

// All the managers below the battle know of the game camera's behaviour: it returns to the main
// menu's view and swings to the battle's. The battle's camera movement is one.
class CameraRig : public engine::Behaviour {
public:
    // The main menu's view of the vessel.
    virtual void ResetCam() = 0;
    // The swing to the battle view.
    virtual void StartCam() = 0;
};

}  // namespace game
