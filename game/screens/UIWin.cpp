/*
 * Fills the win screen's labels from the running game when it is enabled, with the win sound
 * played first. The button press then runs Continue, which hands the payout and the return to the
 * menu to CoinPayout.
 */
#include "game/screens/UIWin.h"

#include <string>

#include "game/audio/AudioManager.h"
#include "game/core/GameManager.h"
#include "game/screens/CoinPayout.h"

namespace game {

namespace {
void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void UIWin::Start() {
    if (cont) cont->onClick.AddListener([this] { Continue(); });
}

void UIWin::EnableUI() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::WIN);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    SetLabel(reward, "+" + std::to_string(game->TempMoney()));
    SetLabel(kill, "x" + std::to_string(game->KillCount()));
    SetLabel(level, "LEVEL " + std::to_string(game->Level()));
    SetLabel(playerCoin, std::to_string(game->Money()));
}

void UIWin::Continue() {
    // Press sets temp and tempTotalCoin, which the coin flight is then given, so it has to run
    // first.
    CoinPayout::Press(temp, tempTotalCoin);
    GetMoneyAnimation();
    CoinPayout::ReturnToMenuLater();
}

void UIWin::GetMoneyAnimation() { CoinPayout::Fly(getCoin, coinObj, playerCoin, temp, tempTotalCoin); }

}  // namespace game
