/*
 * Tells whether Play can be pressed now, by testing the engine's scene afresh on each call.
 */
#include "game/replay/MenuReady.h"

#include "engine/core/Engine.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"

namespace game {

bool MenuReady::On(engine::Engine& engine, int stage) {
    UIManager* ui = engine.GetScene().FindObjectOfType<UIManager>();
    GameManager* game = engine.GetScene().FindObjectOfType<GameManager>();
    UIMenu* menu = engine.GetScene().FindObjectOfType<UIMenu>();
    // The pointers are tested first, so nothing is asked of a missing object; a true answer thus
    // also promises callers a GameManager and a UIMenu.
    return ui && game && menu && ui->StartupsDone() > 0 && ui->currState == UISTATE::MENU && !ui->IsChangePending() &&
           game->LevelController() && !game->IsGameplay() && game->CurrLevel() == stage;
}

}  // namespace game
