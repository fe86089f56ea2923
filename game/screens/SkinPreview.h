#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace game {

// A turntable showing the chosen hull with its chosen weapon models, turning slowly about its up
// axis on game time (so it stands still while the game is paused).
class SkinPreview : public engine::Behaviour {
    SALVO_COMPONENT(SkinPreview)
public:
    // Weapon models per hull: weapons 1 and 2 (weapon 0 is the bare hull).
    static constexpr int WEAPONS_PER_HULL = 2;

    SkinPreview() = default;

    // One model per hull cell.
    std::vector<engine::Ref<engine::Object>> skinObj;
    int prevSkinIndex = -1;
    int activeSkinIndex = 0;
    // Hull by hull, weapons 1 and 2: entry 2 x hull + weapon - 1.
    std::vector<engine::Ref<engine::Object>> weaponObj;
    int prevSkinIndexScope = -1;
    int activeSkinIndexScope = 0;
    // Each hull's plain guns, shown only with weapon 0: a weapon look's models take their mounts.
    std::vector<engine::Ref<engine::Object>> plainGunObj;

    SALVO_FIELDS(SkinPreview, SALVO_FIELD(skinObj), SALVO_FIELD(weaponObj), SALVO_FIELD(plainGunObj))

    // Shows hull `skinIndex` with the saved weapon.
    void SetSkin(int skinIndex);
    // Shows weapon `skinIndex` on the saved hull; weapon 0 shows no weapon model.
    void SetWeapon(int skinIndex);
    // The weapon model entry for a hull and weapon, -1 for weapon 0 (none).
    static int WeaponEntry(int hull, int weapon);

    void Update() override;

private:
    static void ShowEntry(std::vector<engine::Ref<engine::Object>>& models, int index, const char* what);
};

}  // namespace game
