#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/widgets/Button.h"
#include "game/screens/ScreenActions.h"

namespace game {

// The dialog the back key opens on the main menu: cancel closes it, confirm quits the game.
class UILeave : public engine::Behaviour, public ScreenActions {
    SALVO_COMPONENT(UILeave)
public:
    static constexpr int PRESS_VIBRATE_MS = 25;
    static constexpr const char* CLOSE_STATE = "Close";

    UILeave() = default;

    // The dialog's own; looked up before its first frame.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Button> cancel;
    engine::Ref<engine::Button> confirm;

    SALVO_FIELDS(UILeave, SALVO_FIELD(anim), SALVO_FIELD(cancel), SALVO_FIELD(confirm))

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    // Switches the animator off at the end of the opening animation.
    void AnimationDone();
    // Closes the dialog (also the back key in LEAVE).
    void Cancel();
    // The back key: as Cancel.
    void Back() override { Cancel(); }
    // Quits the application at once; every setting was saved when it changed.
    void Confirm();
};

}  // namespace game
