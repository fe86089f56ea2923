/*
 * Pays a battle's money out in coins: Press works out one share and the final total, Fly sends the
 * coins off, and their landings pay through GameManager and refresh the money label. Press only
 * fills the caller's two numbers, so it has to run before Fly is given them.
 */
#include "game/screens/CoinPayout.h"

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/Chronos.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {

void Play(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

// Where the coins head: the counter's pivot on screen; a target without a rectangle is taken at its
// position as is (screen pixels).
glm::vec2 TargetPoint(const engine::Ref<engine::Object>& coinObj) {
    if (!coinObj) return glm::vec2(0.0f);
    if (auto* rect = coinObj->GetComponent<engine::RectTransform>()) return rect->ScreenPosition();
    return glm::vec2(coinObj->Position());
}

}  // namespace

void CoinPayout::Launch(engine::RectTransform& coin, int index, engine::Ref<engine::Object> coinObj,
                        std::function<void()> landed) {
    // A coin of an earlier payout was left hidden at the counter, so it is shown and put back on
    // its anchor before it scatters.
    coin.GetObject().SetActive(true);
    coin.SetAnchoredPosition(glm::vec2(0.0f));
    const glm::vec2 scatter{engine::Random::Range(-SCATTER_X, SCATTER_X), engine::Random::Range(-SCATTER_Y, SCATTER_Y)};
    engine::UiTweens::AnchorMoveBy(&coin, scatter, Tuning::Current().coinScatterSeconds);
    // The target is worked out once, at launch. Every coin waits the same delay, but coin 3 flies
    // three coinFlySecondsPerCoin longer than coin 0, which spaces the landings and their sounds.
    engine::UiTweens::ScreenMove(&coin, TargetPoint(coinObj),
                                 Tuning::Current().coinFlySeconds + Tuning::Current().coinFlySecondsPerCoin * index)
        .SetDelay(Tuning::Current().coinFlyDelay)
        .OnComplete(std::move(landed));
}

void CoinPayout::Fly(const std::vector<engine::Ref<engine::RectTransform>>& coins, engine::Ref<engine::Object> coinObj,
                     engine::Ref<engine::Text> playerCoin, int share, int total) {
    if (UIManager* ui = UIManager::Instance()) ui->RaycastTarget(true);
    if (coins.size() != COIN_COUNT)
        DevLog::LogWarning("the payout has " + std::to_string(coins.size()) + " coins instead of " +
                           std::to_string(COIN_COUNT) + "; the money paid will not match the reward");
    // One counter for the whole payout: coin j is the j-th to land, whichever tween lands it.
    auto arrivals = std::make_shared<int>(0);
    // Each coin gets its own copy of this callable, so the count sits behind a shared pointer; a
    // plain captured number would start at 0 in each copy and no landing would be the last.
    auto landed = [coins, arrivals, playerCoin, share, total] {
        Play(SFX::COIN);
        const int j = (*arrivals)++;
        if (j < static_cast<int>(coins.size()) && coins[j]) coins[j]->GetObject().SetActive(false);
        GameManager* game = GameManager::Instance();
        if (!game) return;
        // With 100 earned the share is 16: five landings pay 80, and the sixth sets the total,
        // which brings in the last 20.
        if (j == COIN_COUNT - 1)
            game->SettlePayout(total);
        else
            game->PayCoin(share);
        Haptics::Vibrate(COIN_VIBRATE_MS);
        if (playerCoin) playerCoin->SetText(std::to_string(game->Money()));
        DevLog::Log("payout: coin " + std::to_string(j + 1) + " of " + std::to_string(coins.size()) +
                    " landed, money " + std::to_string(game->Money()) + " saved");
    };
    for (std::size_t i = 0; i < coins.size(); ++i) {
        if (coins[i]) Launch(*coins[i], static_cast<int>(i), coinObj, landed);
    }
}

void CoinPayout::Press(int& temp, int& tempTotalCoin) {
    Play(SFX::ACCEPT);
    Haptics::Vibrate(COIN_VIBRATE_MS);
    GameManager* game = GameManager::Instance();
    const int earned = game ? game->TempMoney() : 0;
    temp = Share(earned);
    // Read before any coin has paid; taken later, the sum would count the shares already landed
    // twice. Without a game both results are 0.
    tempTotalCoin = UserData::SaturatingAdd(game ? game->Money() : 0, earned);
}

void CoinPayout::ReturnToMenuLater() {
    Chronos::WaitOnRealtimeSecond(
        [] {
            // The manager is looked up when the wait ends, so one gone by then is skipped.
            if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, false);
        },
        Tuning::Current().payoutReturnDelay);
}

}  // namespace game
