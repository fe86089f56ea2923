#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"

namespace game {

// The screen after a won battle: level just won, vessels destroyed, money earned and the player's
// money. Continue pays the earned money in six flying coins and returns to the menu through the
// stage-reload transition (the level has already risen, so the next stage loads).
class UIWin : public engine::Behaviour {
    SALVO_COMPONENT(UIWin)
public:
    UIWin() = default;

    engine::Ref<engine::Text> playerCoin;
    engine::Ref<engine::Text> reward;
    engine::Ref<engine::Text> level;
    engine::Ref<engine::Text> kill;
    engine::Ref<engine::Button> cont;
    // One coin's share and the money after the full payment, set by the press.
    int temp = 0;
    int tempTotalCoin = 0;
    // Exactly six: the sixth landing settles the total.
    std::vector<engine::Ref<engine::RectTransform>> getCoin;
    // The coin icon the flying coins head for.
    engine::Ref<engine::Object> coinObj;

    SALVO_FIELDS(UIWin, SALVO_FIELD(playerCoin), SALVO_FIELD(reward), SALVO_FIELD(level), SALVO_FIELD(kill),
                 SALVO_FIELD(cont), SALVO_FIELD(getCoin), SALVO_FIELD(coinObj))

    void Start() override;
    // Fills the labels; the level shown is the one just won.
    void EnableUI();
    void Continue();
    void GetMoneyAnimation();
};

}  // namespace game
