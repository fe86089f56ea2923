#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

// The behaviour at the root of every stage template: knows the stage's chain of nodes (waves).
class LevelController : public engine::Behaviour {
    SALVO_COMPONENT(LevelController)
public:
    LevelController() = default;

    // The object whose children are the stage's nodes, in order.
    engine::Ref<engine::Object> nodeParent;
    std::vector<engine::Ref<engine::Object>> childNodes;
    int currNode = 0;

    SALVO_FIELDS(LevelController, SALVO_FIELD(nodeParent))

    // Set-up right after the game manager has instantiated the stage.
    void Init();
};
