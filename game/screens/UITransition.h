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
    // The background hides the whole screen at COVER_SCALE and leaves it visible at OPEN_SCALE.
    static constexpr float OPEN_SCALE = 6.0f;
    static constexpr float COVER_SCALE = 0.7f;
    static constexpr float SCALE_SECONDS = 0.3f;
    static constexpr float LOGO_IN_SECONDS = 0.2f;
    static constexpr float LOGO_OUT_SECONDS = 0.3f;
    static constexpr float LOGO_PUNCH = 0.4f;

    UITransition() = default;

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
