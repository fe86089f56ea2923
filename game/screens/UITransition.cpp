/*
 * Hides changes of screen behind a covering image: the background scales in, the stage or the UI
 * state is swapped while it covers the view, and it scales out again before the overlay is
 * switched off. Each StartTransition method starts a coroutine that runs Cover, a fixed wait, the
 * change itself and then Uncover or its two halves, FadeLogo and GrowAway. Waits and tweens run on
 * real time, so a paused or slowed game does not hold them up.
 */
#include "game/screens/UITransition.h"

#include "engine/render/scene/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

using engine::Routine;
using engine::Tween;
using engine::WaitRealSeconds;

namespace {

// These waits are not tied to transitionScaleSeconds, which sets how long the cover takes to
// close; if that becomes longer than they are, the change begins before the cover is complete.
constexpr float PLAY_COVER_SECONDS = 0.5f;
constexpr float RELOAD_COVER_SECONDS = 0.3f;

void EnterState(UISTATE state) {
    if (UIManager* ui = UIManager::Instance()) ui->UIState(state, 0.0f);
}

}  // namespace

void UITransition::StartTransition(bool retry, float delay) { StartRoutine(StartTransitionRoutine(retry, delay)); }

void UITransition::StartTransitionPlay() { StartRoutine(StartTransitionPlayRoutine()); }

void UITransition::StartTransition(UISTATE state) { StartRoutine(StartTransitionStateRoutine(state)); }

void UITransition::StartTransitionTreasure(UISTATE state) { StartRoutine(StartTransitionTreasureRoutine(state)); }

void UITransition::Cover() {
    if (!background) {
        DevLog::LogWarning("transition has no background; the screen is not covered");
        return;
    }
    engine::Object* cover = &background->GetObject();
    // An earlier scale tween on the same object would pull against the new one, so it is ended
    // first and the scale reset to the open size.
    Tween::KillTarget(cover);
    cover->SetLocalScale(glm::vec3(Tuning::Current().transitionOpenScale));
    engine::Ref<engine::UiImage> shownLogo = logo;
    Tween::Scale(cover, Tuning::Current().transitionCoverScale, Tuning::Current().transitionScaleSeconds)
        .SetUnscaled()
        .OnComplete([shownLogo] {
            if (!shownLogo) return;
            engine::UiTweens::Alpha(shownLogo.Get(), 1.0f, Tuning::Current().logoInSeconds).SetUnscaled();
            Tween::PunchScale(&shownLogo->GetObject(), glm::vec3(Tuning::Current().logoPunch),
                              Tuning::Current().logoInSeconds, 10, 1.0f)
                .SetUnscaled();
        });
}

void UITransition::FadeLogo(float to, float seconds) {
    if (logo) engine::UiTweens::Alpha(logo.Get(), to, seconds).SetUnscaled();
}

void UITransition::GrowAway(std::function<void()> then) {
    engine::Ref<engine::Object> overlay(&GetObject());
    // With no background this runs at once, so the overlay is still switched off and the follow-up
    // still happens.
    auto done = [overlay, then = std::move(then)] {
        if (overlay) overlay->SetActive(false);
        if (then) then();
    };
    if (!background) {
        done();
        return;
    }
    Tween::Scale(&background->GetObject(), Tuning::Current().transitionOpenScale,
                 Tuning::Current().transitionScaleSeconds)
        .SetUnscaled()
        .OnComplete(std::move(done));
}

void UITransition::Uncover() {
    FadeLogo(0.0f, Tuning::Current().logoOutSeconds);
    GrowAway({});
}

Routine UITransition::ReloadStage() {
    GameManager* game = GameManager::Instance();
    if (!game) co_return;
    co_await game->LoadLevel();
}

Routine UITransition::StartTransitionRoutine(bool retry, float delay) {
    co_await WaitRealSeconds{delay};
    Cover();
    co_await WaitRealSeconds{RELOAD_COVER_SECONDS};
    // Awaited, so the new state is entered after the load has finished.
    co_await ReloadStage();
    EnterState(retry ? UISTATE::INGAME : UISTATE::MENU);
    co_await WaitRealSeconds{Tuning::Current().transitionSettleSeconds};
    FadeLogo(0.0f, Tuning::Current().logoOutSeconds);
    co_await WaitRealSeconds{Tuning::Current().transitionSettleSeconds};
    // On a retry, play starts when the cover is gone, not when the stage is ready behind it.
    GrowAway([retry] {
        if (!retry) return;
        if (GameManager* game = GameManager::Instance()) game->SetIsGameplay(true);
    });
}

Routine UITransition::StartTransitionPlayRoutine() {
    Cover();
    co_await WaitRealSeconds{PLAY_COVER_SECONDS};
    EnterState(UISTATE::INGAME);
    GameManager* game = GameManager::Instance();
    if (game && game->cam) {
        engine::Object* camera = &game->cam->GetObject();
        // A duration of 0 makes the camera jump, which goes unseen because the cover is still up.
        Tween::Move(camera, Tuning::Current().transitionCameraPosition, 0.0f).SetUnscaled();
        Tween::Rotate(camera, Tuning::Current().transitionCameraEuler, 0.0f).SetUnscaled();
    }
    Uncover();
}

Routine UITransition::StartTransitionStateRoutine(UISTATE) {
    Cover();
    co_await WaitRealSeconds{RELOAD_COVER_SECONDS};
    co_await ReloadStage();
    EnterState(UISTATE::INGAME);
    co_await WaitRealSeconds{Tuning::Current().transitionSettleSeconds};
    Uncover();
}

Routine UITransition::StartTransitionTreasureRoutine(UISTATE state) {
    Cover();
    co_await WaitRealSeconds{PLAY_COVER_SECONDS};
    // No reload here: the new state opens over the stage as it stands.
    EnterState(state);
    Uncover();
}

}  // namespace game
