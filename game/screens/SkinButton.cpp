/*
 * Records shop cells as bought. Both unlock methods set the flag at skinID through Mark, each in
 * its own GameManager list, and save only when Mark succeeds, so a bad index or an absent manager
 * writes nothing.
 */
#include "game/screens/SkinButton.h"

#include <string>

#include "engine/scene/Object.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
// False, with a warning, when the cell has no flag to set.
bool Mark(std::vector<bool>& flags, int id, const char* kind) {
    if (id < 0 || id >= static_cast<int>(flags.size())) {
        DevLog::LogWarning(std::string("SkinButton: no ") + kind + " purchase flag " + std::to_string(id));
        return false;
    }
    flags[id] = true;
    return true;
}
}  // namespace

void SkinButton::UnlockSkin() {
    GameManager* game = GameManager::Instance();
    if (game && Mark(game->skinBought, skinID, "hull")) game->SaveSkinBought();
}

void SkinButton::UnlockWeapon() {
    GameManager* game = GameManager::Instance();
    if (game && Mark(game->weaponBought, skinID, "weapon")) game->SaveWeaponBought();
}

// A cell without an overlay reports false, the same as an unlocked one.
bool SkinButton::IsLockedShown() const { return locked && locked->ActiveInHierarchy(); }

}  // namespace game
