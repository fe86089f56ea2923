#include "game/battle/FiringRange.h"

#include <memory>

#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "engine/scene/Object.h"
#include "game/audio/AudioManager.h"
#include "game/battle/PlayerControl.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

void FiringRange::Awake() {
    // The game manager's record is not loaded here: a save would write defaults over the player's
    // real progress. An in-memory store takes every write instead.
    engine::Services::SetPreferences(std::make_shared<engine::PreferenceStore>());
    GameManager* game = GameManager::Instance();
    if (!game) return;
    game->SetTutorial(false);
    game->SetIsGameplay(true);
    if (vessel) {
        game->SetPlayer(&vessel->GetObject());
        Equip(*game);
    } else {
        DevLog::LogWarning("firing range '" + GetObject().name + "' has no vessel");
    }
    if (display) display->SetActive(true);
    // No start-up routine runs here to load the sounds.
    if (AudioManager* audio = AudioManager::Instance()) audio->StartRoutine(audio->Preload());
    DevLog::Log("firing range open: in gameplay, preferences kept in memory");
}

void FiringRange::Equip(GameManager& game) {
    if (weaponLevel > 0) {
        game.SetUpgradeWeapon(weaponLevel);
        vessel->UpgradeWeapon();
    }
    if (defenseLevel > 0) {
        game.SetUpgradeDefense(defenseLevel);
        vessel->UpgradeDefense();
    }
}

}  // namespace game
