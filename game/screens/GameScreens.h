#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "game/screens/ScreenTable.h"

namespace game {

// Holds the screen table of its template and makes it the running engine's table as it wakes.
class GameScreens : public engine::Behaviour {
    SALVO_COMPONENT(GameScreens)
public:
    GameScreens() = default;

    ScreenTable table;

    SALVO_FIELDS(GameScreens, SALVO_FIELD(table))

    void Awake() override { ScreenTable::Use(table); }
};

}  // namespace game
