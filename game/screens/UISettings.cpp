/*
 * Runs the settings dialog, whose two toggles are the single route by which sound and vibration
 * changes are applied. Init wires the handlers and then sets the toggles from GameManager, so a
 * differing saved value passes through the same handler as a press. The pause dialog uses that
 * route too, setting these toggles through SwitchToggle. Each handler animates its switch first
 * and applies the value afterwards.
 */
#include "game/screens/UISettings.h"

#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {
void Play(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}
}  // namespace

void UISettings::Awake() {
    RegisterMessage(Messages::DISABLE_UI, [this] { DisableUI(); });
}

engine::Toggle* UISettings::SwitchToggle(int index) const {
    if (index < 0 || index >= static_cast<int>(toggleData.size())) return nullptr;
    return toggleData[static_cast<std::size_t>(index)].toggle.Get();
}

void UISettings::Init() {
    if (!anim) anim.Reset(GetObject().GetComponent<engine::Animator>());
    // Wiring has to come before the saved values are set below; otherwise a saved "off" would move
    // the toggle without muting sound or disabling vibration.
    if (!wired) {
        wired = true;
        if (accept) accept->onClick.AddListener([this] { Accept(); });
        if (engine::Toggle* sound = SwitchToggle(SOUND))
            sound->onValueChanged.AddListener([this](bool on) { Sound(on); });
        if (engine::Toggle* vibrate = SwitchToggle(VIBRATE))
            vibrate->onValueChanged.AddListener([this](bool on) { Vibrate(on); });
    }
    GameManager* game = GameManager::Instance();
    engine::Toggle* sound = SwitchToggle(SOUND);
    engine::Toggle* vibrate = SwitchToggle(VIBRATE);
    if (!sound || !vibrate) DevLog::LogWarning("settings dialog lacks its sound or vibration switch");
    if (!game) return;
    // Only a saved value that differs from the switch runs its handler; the defaults need nothing.
    if (sound) sound->SetIsOn(game->Sound());
    if (vibrate) vibrate->SetIsOn(game->Vibrate());
}

void UISettings::Accept() {
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    Play(SFX::ACCEPT);
    if (anim) anim->Play(CLOSE_STATE);
    // The menu state is requested with a delay of 0.5 s, which leaves the closing animation time
    // to play before the screens switch.
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, CLOSE_SECONDS);
}

void UISettings::DisableUI() { GetObject().SetActive(false); }

void UISettings::AnimateSwitch(int index, bool active) {
    // A press while the dialog shows; the start-up applying a saved setting is silent.
    if (GetObject().ActiveInHierarchy()) {
        Play(SFX::ACCEPT);
        Haptics::Vibrate(PRESS_VIBRATE_MS);
    }
    // Feedback has already been given by now, so a press on a switch without an entry still
    // clicks; only the animation is skipped.
    if (index >= static_cast<int>(toggleData.size())) return;
    const ToggleData& entry = toggleData[static_cast<std::size_t>(index)];
    const float alpha = active ? 1.0f : 0.0f;
    if (entry.handle) {
        engine::Object* handle = &entry.handle->GetObject();
        engine::Tween::KillTarget(handle);
        engine::Tween::LocalMoveX(handle, active ? HANDLE_ON_X : HANDLE_OFF_X, SWITCH_SECONDS);
    }
    // Both "on" images fade to the same alpha, 1 for on and 0 for off, and a missing one is passed
    // over.
    for (const engine::Ref<engine::UiImage>& image : {entry.backgroundOn, entry.handleOn}) {
        if (!image) continue;
        engine::Tween::KillTarget(image.Get());
        engine::UiTweens::Alpha(image.Get(), alpha, SWITCH_SECONDS);
    }
}

void UISettings::Sound(bool active) {
    // Comes before the mute, so the click for switching sound off is requested while sound is
    // still on. MuteSound takes the opposite of the switch: on means not muted.
    AnimateSwitch(SOUND, active);
    if (AudioManager* audio = AudioManager::Instance()) audio->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
    // The feedback comes first, so switching vibration off still vibrates for that press.
    AnimateSwitch(VIBRATE, active);
    if (GameManager* game = GameManager::Instance()) game->SetVibrate(active);
    // Haptics has its own enable flag, so it is set besides the record; changing the record alone
    // would leave this call's effect out until a later handler run.
    Haptics::SetEnabled(active);
}

}  // namespace game
