#include "game/screens/PayoutScreen.h"

#include <string>

#include "game/core/GameManager.h"
#include "game/screens/CoinPayout.h"

namespace game {

namespace {
void SetLabel(const engine::Ref<engine::Text>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}
}  // namespace

void PayoutScreen::ShowBattle(GameManager& game) {
    game.KeepShownReward();
    SetLabel(reward, "+" + std::to_string(game.TempMoney()));
    SetLabel(kill, "x" + std::to_string(game.KillCount()));
    SetLabel(level, "LEVEL " + std::to_string(game.Level()));
    SetLabel(playerCoin, std::to_string(game.Money()));
}

void PayoutScreen::PayAndReturn() {
    CoinPayout::Press(temp, tempTotalCoin);
    GetMoneyAnimation();
    CoinPayout::ReturnToMenuLater();
}

void PayoutScreen::GetMoneyAnimation() { CoinPayout::Fly(getCoin, coinObj, playerCoin, temp, tempTotalCoin); }

}  // namespace game
