#pragma once
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"

namespace game {

class GameManager;

// What the win and lose screens have alike: the battle's labels and the six-coin payout back to the
// menu. Each screen keeps its own field table (templates name these fields) and its own button.
struct PayoutScreen {
    engine::Ref<engine::Text> reward;
    engine::Ref<engine::Text> playerCoin;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> kill;
    // One coin's share and the money after the full payment, set by the press.
    int temp = 0;
    int tempTotalCoin = 0;
    // Exactly six: the sixth landing settles the total.
    std::vector<engine::Ref<engine::RectTransform>> getCoin;
    // The coin icon the flying coins head for.
    engine::Ref<engine::Object> coinObj;
    // Plays the battle just fought again; shown only when it was recorded and can be shown.
    engine::Ref<engine::Button> replay;

    // The battle's money, kills and level, and the player's money; the money shown is saved as
    // pending at once, so a game closed before the coins land still pays it at its next start.
    void ShowBattle(GameManager& game);
    // The press: the coins fly and pay, then the stage-reload transition returns to the menu.
    void PayAndReturn();
    void GetMoneyAnimation();
    // Connects the Replay button (when the screen first starts).
    void WireReplay();
};

}  // namespace game
