#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace game {

// One cell of the shop: a hull or weapon look, its toggle and the lock overlay shown while it is
// still to be unlocked.
class SkinButton : public engine::Behaviour {
    SALVO_COMPONENT(SkinButton)
public:
    SkinButton() = default;

    // The cell's index within its kind; set by the shop's set-up.
    int skinID = 0;
    engine::Ref<engine::Toggle> selectedSkinToggle;
    engine::Ref<engine::Object> locked;

    SALVO_FIELDS(SkinButton, SALVO_FIELD(skinID), SALVO_FIELD(selectedSkinToggle), SALVO_FIELD(locked))

    // Records the hull cell as bought in the hull purchase flags (saved).
    void UnlockSkin();
    // Records the weapon cell as bought in the weapon purchase flags (saved): a weapon never marks
    // a hull as bought.
    void UnlockWeapon();
    // The lock overlay is shown in the scene: the cell is still locked and on screen.
    bool IsLockedShown() const;
};

}  // namespace game
