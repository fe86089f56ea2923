/*
 * Runs the loss screen: enabling it overwrites the temporary money with the tuned consolation
 * before ShowBattle fills the labels from the game manager, and both button actions end in the
 * inherited PayAndReturn.
 */
#include "game/screens/UILose.h"

#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"

namespace game {

void UILose::Start() {
    if (retry) retry->onClick.AddListener([this] { Retry(); });
    WireReplay();
}

void UILose::EnableUI() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::LOSE);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    game->SetTempMoney(Tuning::Current().loseConsolation);
    ShowBattle(*game);
}

void UILose::Retry() { PayAndReturn(); }

void UILose::Continue() { Retry(); }

}  // namespace game
