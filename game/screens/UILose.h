#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/widgets/Button.h"
#include "game/screens/PayoutScreen.h"
#include "game/screens/ScreenActions.h"

namespace game {

// The screen after a lost battle. Whatever the battle earned, a loss pays the consolation of 50;
// the kills still show. Retry pays it in six flying coins and returns to the menu through the
// stage-reload transition, which loads the same stage again.
class UILose : public engine::Behaviour, public PayoutScreen, public ScreenActions {
    SALVO_COMPONENT(UILose)
public:
    UILose() = default;

    engine::Ref<engine::Button> retry;

    SALVO_FIELDS(UILose, SALVO_FIELD(reward), SALVO_FIELD(playerCoin), SALVO_FIELD(level), SALVO_FIELD(kill),
                 SALVO_FIELD(retry), SALVO_FIELD(getCoin), SALVO_FIELD(coinObj), SALVO_FIELD(replay))

    void Start() override;
    // Replaces the battle's money by the consolation and fills the labels.
    void EnableUI() override;
    void Retry();
    // The same as Retry, for a template button to bind.
    void Continue();
};

}  // namespace game
