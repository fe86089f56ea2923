/*
 * Fills the labels of a battle's end screen and runs the payout from its button, leaving the
 * flying coins and the timed return to CoinPayout.
 */
#include "game/screens/PayoutScreen.h"

#include <string>

#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/BattleTape.h"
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
    if (replay) replay->GetObject().SetActive(BattleTape::CanWatch());
}

void PayoutScreen::WireReplay() {
    if (!replay) return;
    // Each call adds one more listener, so a second call would make one tap sound and ask for the
    // replay twice.
    replay->onClick.AddListener([] {
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::ACCEPT);
        Haptics::Vibrate(Haptics::PRESS_MS);
        BattleTape::Watch();
    });
}

void PayoutScreen::PayAndReturn() {
    // Press writes `temp` and `tempTotalCoin`, which GetMoneyAnimation then hands to the coins;
    // the other way round they would pay the previous values.
    CoinPayout::Press(temp, tempTotalCoin);
    GetMoneyAnimation();
    CoinPayout::ReturnToMenuLater();
}

void PayoutScreen::GetMoneyAnimation() { CoinPayout::Fly(getCoin, coinObj, playerCoin, temp, tempTotalCoin); }

}  // namespace game
