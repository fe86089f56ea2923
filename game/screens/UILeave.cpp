/*
 * Runs the two buttons of the quit dialog and keeps its animator on only while it is needed.
 * OnEnable switches it on, the ANIMATION_DONE message switches it off, and Cancel switches it on
 * again to close.
 */
#include "game/screens/UILeave.h"

#include "engine/device/Device.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

void UILeave::Awake() {
    RegisterMessage(Messages::ANIMATION_DONE, [this] { AnimationDone(); });
}

void UILeave::Start() {
    if (!anim) anim.Reset(GetObject().GetComponent<engine::Animator>());
    if (cancel) cancel->onClick.AddListener([this] { Cancel(); });
    if (confirm) confirm->onClick.AddListener([this] { Confirm(); });
}

void UILeave::OnEnable() {
    if (anim) anim->SetEnabled(true);
}

void UILeave::AnimationDone() {
    if (anim) anim->SetEnabled(false);
}

void UILeave::Cancel() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::DECLINE);
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    if (anim) {
        // AnimationDone may have switched the animator off, so it is enabled before Play.
        anim->SetEnabled(true);
        anim->Play(CLOSE_STATE);
    }
    // The menu is asked for with the closing time as delay, which leaves room for the animation.
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, Tuning::Current().leaveCloseSeconds);
}

void UILeave::Confirm() { engine::Device::Instance().application.Quit(); }

}  // namespace game
