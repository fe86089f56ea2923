#pragma once
#include "engine/scene/Behaviour.h"

namespace game {

// All the game manager knows of a stage: the behaviour at its root, set up once the stage has been
// instantiated. The battle's level controller is one.
class StageRoot : public engine::Behaviour {
public:
    virtual void Init() = 0;
};

}  // namespace game
