#pragma once
#include <functional>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "game/core/UISTATE.h"

namespace game {

// The full-screen overlay that hides the screen while the stage reloads or the state changes: the
// background shrinks over the screen, the logo pops in, the work happens behind them, then the logo
// fades and the background grows away. Every wait and tween runs on real time, so the overlay moves
// while the game is paused; the stage reload itself waits for fixed steps, which do not run at time
// scale 0. Each entry point needs the overlay active (the screen manager shows it first).
class UITransition : public engine::Behaviour {
    SALVO_COMPONENT(UITransition)
public:
    UITransition() = default;

    // Hides the whole screen at the tuning's transitionCoverScale and leaves it visible at its
    // transitionOpenScale.
    engine::Ref<engine::UiImage> background;
    engine::Ref<engine::UiImage> logo;

    SALVO_FIELDS(UITransition, SALVO_FIELD(background), SALVO_FIELD(logo))

    // Covers, reloads the stage, enters INGAME (`retry`) or MENU, uncovers; with `retry` the battle
    // is running (IsGameplay) once the overlay has gone.
    void StartTransition(bool retry, float delay);
    // Covers, enters INGAME, puts the camera at the battle view, uncovers.
    void StartTransitionPlay();
    // Covers, reloads the stage, enters INGAME (whatever `state` says), uncovers.
    void StartTransition(UISTATE state);
    // Covers, enters `state`, uncovers; no reload.
    void StartTransitionTreasure(UISTATE state);

private:
    engine::Routine StartTransitionRoutine(bool retry, float delay);
    engine::Routine StartTransitionPlayRoutine();
    engine::Routine StartTransitionStateRoutine(UISTATE state);
    engine::Routine StartTransitionTreasureRoutine(UISTATE state);
    void Cover();
    void FadeLogo(float to, float seconds);
    // Grows the background away, then hides the overlay and runs `then` (may be empty).
    void GrowAway(std::function<void()> then);
    void Uncover();
    static engine::Routine ReloadStage();
};

}  // namespace game
