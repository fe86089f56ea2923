/*
 * Switches hull and weapon models on and off so that the turntable shows the current choice, and
 * turns it a little each frame. SetSkin ends by calling SetWeapon, because the weapon models
 * belong to a hull and must change with it.
 */
#include "game/screens/SkinPreview.h"

#include <string>

#include "engine/core/MathUtil.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"

namespace game {

namespace {
void HideAll(std::vector<engine::Ref<engine::Object>>& models) {
    for (auto& model : models)
        if (model) model->SetActive(false);
}
}  // namespace

int SkinPreview::WeaponEntry(int hull, int weapon) {
    // Hull 2 with weapon 1 gives 1 + 2 * 2 - 1 = 4, and with weapon 2 gives 5. A weapon above
    // WEAPONS_PER_HULL would land on the next hull's entries.
    if (weapon <= 0) return -1;
    return weapon + WEAPONS_PER_HULL * hull - 1;
}

void SkinPreview::ShowEntry(std::vector<engine::Ref<engine::Object>>& models, int index, const char* what) {
    if (index < 0 || index >= static_cast<int>(models.size()) || !models[index]) {
        DevLog::LogWarning(std::string("SkinPreview: no ") + what + " model " + std::to_string(index));
        return;
    }
    models[index]->SetActive(true);
}

void SkinPreview::SetSkin(int skinIndex) {
    // Nothing sets prevSkinIndex away from -1 but a template, so normally every hull is hidden.
    if (prevSkinIndex == -1) {
        HideAll(skinObj);
    } else {
        if (prevSkinIndex < static_cast<int>(skinObj.size()) && skinObj[prevSkinIndex])
            skinObj[prevSkinIndex]->SetActive(false);
        prevSkinIndex = activeSkinIndex;
    }
    activeSkinIndex = skinIndex;
    ShowEntry(skinObj, skinIndex, "hull");
    GameManager* game = GameManager::Instance();
    // SetWeapon finds its entry from the saved hull, not from skinIndex, so the two match only if
    // the save already holds this hull.
    SetWeapon(game ? game->WeaponUsed() : 0);
}

void SkinPreview::SetWeapon(int skinIndex) {
    HideAll(weaponObj);
    activeSkinIndexScope = skinIndex;
    for (auto& guns : plainGunObj)
        if (guns) guns->SetActive(skinIndex <= 0);
    if (skinIndex <= 0) return;
    GameManager* game = GameManager::Instance();
    ShowEntry(weaponObj, WeaponEntry(game ? game->SkinUsed() : 0, skinIndex), "weapon");
}

void SkinPreview::Update() {
    engine::Object& self = GetObject();
    const glm::vec3 turn = self.Up() * (engine::Time::DeltaTime() * Tuning::Current().skinPreviewRotationSpeed);
    self.SetLocalRotation(self.LocalRotation() * engine::MathUtil::EulerToQuat(turn));
}

}  // namespace game
