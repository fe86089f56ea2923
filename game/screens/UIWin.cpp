/*
 * Ties the win screen's buttons and showing to the payout and replay helpers it inherits.
 */
#include "game/screens/UIWin.h"

#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"

namespace game {

void UIWin::Start() {
    if (cont) cont->onClick.AddListener([this] { Continue(); });
    WireReplay();
}

void UIWin::EnableUI() {
    // A missing audio manager only loses the sound; the labels are still filled.
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::WIN);
    if (GameManager* game = GameManager::Instance()) ShowBattle(*game);
}

void UIWin::Continue() { PayAndReturn(); }

}  // namespace game
