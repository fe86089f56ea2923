#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace game {

class GameManager;
class PlayerControl;

// The firing range (Scenes/Range): the battle without stages or menus. Puts the game manager in
// gameplay from the first frame with the range's vessel as the player, shows the in-battle display,
// and keeps the run's preferences in memory so nothing done on the range reaches saved progress.
class FiringRange : public engine::Behaviour {
    SALVO_COMPONENT(FiringRange)
public:
    FiringRange() = default;

    engine::Ref<PlayerControl> vessel;
    // The in-battle screen, shown for the whole run.
    engine::Ref<engine::Object> display;
    // Upgrade levels to equip the vessel with; 0 keeps the fresh record's.
    int weaponLevel = 0;
    int defenseLevel = 0;

    SALVO_FIELDS(FiringRange, SALVO_FIELD(vessel), SALVO_FIELD(display), SALVO_FIELD(weaponLevel),
                 SALVO_FIELD(defenseLevel))

    void Awake() override;

private:
    void Equip(GameManager& game);
};

}  // namespace game
