#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"

namespace game {

// The flying-coin payout the win and lose screens share: the earned money is paid in one share per
// coin, each coin saved as it lands, and the last coin settles the exact total so the remainder of
// the division is never lost. Input stays blocked from the start of the payout until the next
// screen state.
class CoinPayout {
public:
    static constexpr int COIN_COUNT = 6;
    static constexpr int SCATTER_X = 80;   // whole numbers in [-80, 80)
    static constexpr int SCATTER_Y = 120;  // whole numbers in [-120, 120)
    static constexpr int COIN_VIBRATE_MS = 25;
    // The return to the menu starts this long (real time) after the press.

    // One coin's share: the earned money over six, fraction dropped.
    static int Share(int earned) { return earned / COIN_COUNT; }

    // Flies each coin from the screen's centre to `coinObj` and pays `share` per landing, the last
    // landing setting the money to `total`; `playerCoin` shows the money after each.
    static void Fly(const std::vector<engine::Ref<engine::RectTransform>>& coins, engine::Ref<engine::Object> coinObj,
                    engine::Ref<engine::Text> playerCoin, int share, int total);
    // The press: its feedback, then `temp` := one share of the battle's money and `tempTotalCoin` :=
    // the money after the whole payment.
    static void Press(int& temp, int& tempTotalCoin);
    // The stage-reload transition back to the menu, the tuning's payoutReturnDelay of real
    // time from now.
    static void ReturnToMenuLater();

private:
    static void Launch(engine::RectTransform& coin, int index, engine::Ref<engine::Object> coinObj,
                       std::function<void()> landed);
};

}  // namespace game
