/*
 * Fills the defeat screen's labels and hands the payout to CoinPayout when the player retries.
 */
#include "game/screens/UILose.h"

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

void UILose::Start() {
    if (retry) retry->onClick.AddListener([this] { Retry(); });
}

void UILose::EnableUI() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::LOSE);
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Must come before the reward label, which reads the amount back and so shows +50 instead of
    // the battle's earnings.
    game->SetTempMoney(CONSOLATION);
    SetLabel(reward, "+" + std::to_string(game->TempMoney()));
    SetLabel(level, "LEVEL " + std::to_string(game->Level()));
    SetLabel(kill, "x" + std::to_string(game->KillCount()));
    SetLabel(playerCoin, std::to_string(game->Money()));
}

void UILose::Retry() {
    // Press runs first, with the same two counters that GetMoneyAnimation then passes to Fly; the
    // return to the menu is requested last.
    CoinPayout::Press(temp, tempTotalCoin);
    GetMoneyAnimation();
    CoinPayout::ReturnToMenuLater();
}

void UILose::Continue() { Retry(); }

void UILose::GetMoneyAnimation() { CoinPayout::Fly(getCoin, coinObj, playerCoin, temp, tempTotalCoin); }

}  // namespace game
