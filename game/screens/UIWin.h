#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "game/screens/PayoutScreen.h"
#include "game/screens/ScreenActions.h"

namespace game {

// The screen after a won battle: level just won, vessels destroyed, money earned and the player's
// money. Continue pays the earned money in six flying coins and returns to the menu through the
// stage-reload transition (the level has already risen, so the next stage loads).
class UIWin : public engine::Behaviour, public PayoutScreen, public ScreenActions {
    SALVO_COMPONENT(UIWin)
public:
    UIWin() = default;

    engine::Ref<engine::Button> cont;

    SALVO_FIELDS(UIWin, SALVO_FIELD(playerCoin), SALVO_FIELD(reward), SALVO_FIELD(level), SALVO_FIELD(kill),
                 SALVO_FIELD(cont), SALVO_FIELD(getCoin), SALVO_FIELD(coinObj), SALVO_FIELD(replay))

    void Start() override;
    // Fills the labels; the level shown is the one just won.
    void EnableUI() override;
    void Continue();
};

}  // namespace game
