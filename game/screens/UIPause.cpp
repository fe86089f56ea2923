/*
 * Runs the pause dialog: its switches mirror the settings in force, and leaving it either counts
 * down to play or starts the transition to the menu. Init must come first, since it attaches the
 * listeners; EnableUI then readies the dialog for a showing. A press on a switch is passed to the
 * settings dialog's switch, whose handler applies it, while the syncing flag keeps ShowSettings
 * from sending values back. The time scale returns to 1 at the end of the countdown or in Home.
 */
#include "game/screens/UIPause.h"

#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"
#include "game/screens/UISettings.h"

namespace game {

using engine::Tween;

namespace {

void Play(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

// The settings dialog's switch of the same meaning.
engine::Toggle* SettingsToggle(int settingsIndex) {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->uiSettings) return nullptr;
    return ui->uiSettings->SwitchToggle(settingsIndex);
}

}  // namespace

engine::Toggle* UIPause::SwitchToggle(int index) const {
    if (index < 0 || index >= static_cast<int>(toggleData.size())) return nullptr;
    return toggleData[static_cast<std::size_t>(index)].toggle.Get();
}

void UIPause::Init() {
    if (!anim) anim.Reset(GetObject().GetComponent<engine::Animator>());
    // A second Init only refreshes the switches; adding the listeners again would run each handler
    // twice per press.
    if (!wired) {
        wired = true;
        if (resume) resume->onClick.AddListener([this] { Resume(); });
        if (home) home->onClick.AddListener([this] { Home(); });
        if (engine::Toggle* t = SwitchToggle(SOUND)) t->onValueChanged.AddListener([this](bool on) { Sound(on); });
        if (engine::Toggle* t = SwitchToggle(MUSIC)) t->onValueChanged.AddListener([this](bool on) { Music(on); });
        if (engine::Toggle* t = SwitchToggle(VIBRATE)) t->onValueChanged.AddListener([this](bool on) { Vibrate(on); });
    }
    if (toggleData.size() < 3) DevLog::LogWarning("pause dialog has fewer than three switches");
    ShowSettings();
}

void UIPause::ShowSettings() {
    // Only the look follows: the settings are already in force.
    syncing = true;
    // While syncing is set the handlers only animate. A switch without a counterpart keeps its
    // present look; music is read from the record instead.
    engine::Toggle* settingsSound = SettingsToggle(UISettings::SOUND);
    engine::Toggle* settingsVibrate = SettingsToggle(UISettings::VIBRATE);
    GameManager* game = GameManager::Instance();
    if (engine::Toggle* t = SwitchToggle(SOUND); t && settingsSound) t->SetIsOn(settingsSound->IsOn());
    if (engine::Toggle* t = SwitchToggle(MUSIC); t && game) t->SetIsOn(game->BGM());
    if (engine::Toggle* t = SwitchToggle(VIBRATE); t && settingsVibrate) t->SetIsOn(settingsVibrate->IsOn());
    syncing = false;
}

void UIPause::EnableUI() {
    // The settings dialog may have changed them since the last pause.
    ShowSettings();
    if (countdown) {
        countdown->SetText("");
        Tween::KillTarget(&countdown->GetObject());
        countdown->GetObject().SetLocalScale(glm::vec3(1.0f));
    }
    // A countdown left running would set time going and hide the dialog just opened.
    if (UnPause.IsRunning()) UnPause.Stop();
}

void UIPause::Resume() {
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    Play(SFX::ACCEPT);
    if (anim) anim->Play(CLOSE_STATE);
    // Only one countdown may run: with two, the digits would mix and the older one would start
    // play early.
    if (UnPause.IsRunning()) UnPause.Stop();
    UnPause = StartRoutine(UnPauseRoutine());
}

void UIPause::Back() {
    if (!UnPause.IsRunning()) Resume();
}

void UIPause::Home() {
    Play(SFX::DECLINE);
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    // The reload behind the transition waits for fixed steps, which stand still at time scale 0.
    engine::Time::SetTimeScale(1.0f);
    if (UIManager* ui = UIManager::Instance()) ui->StartTransition(0.0f, false);
}

void UIPause::Punch() {
    if (!countdown) return;
    engine::Ref<engine::Object> digit(&countdown->GetObject());
    Tween::PunchScale(digit.Get(), glm::vec3(Tuning::Current().pauseDigitPunch),
                      Tuning::Current().pauseDigitPunchSeconds, 10, 1.0f)
        .SetUnscaled()
        .OnComplete([digit] {
            if (digit) digit->SetLocalScale(glm::vec3(1.0f));
        });
}

void UIPause::ShowDigit(const char* digit) {
    // The kill comes before Punch, or it would end the new punch as well.
    if (countdown) Tween::KillTarget(&countdown->GetObject());
    Punch();
    if (countdown) countdown->SetText(digit);
    Play(SFX::ACCEPT);
}

// Waits in real seconds, as scaled time stands still at time scale 0. With a start wait of 0.5 and
// 1 second per digit, play goes on after 3.5 seconds. Time scale, state and visibility change only
// at the end, so stopping the routine earlier leaves the game paused.
engine::Routine UIPause::UnPauseRoutine() {
    if (countdown) Tween::KillTarget(&countdown->GetObject());
    co_await engine::WaitRealSeconds{Tuning::Current().pauseCountdownStartSeconds};
    for (const char* digit : {"3", "2", "1"}) {
        ShowDigit(digit);
        co_await engine::WaitRealSeconds{Tuning::Current().pauseDigitSeconds};
    }
    engine::Time::SetTimeScale(1.0f);
    if (UIManager* ui = UIManager::Instance()) ui->currState = UISTATE::INGAME;
    GetObject().SetActive(false);
}

// A quick second press replaces the running tweens, so an old one cannot pull against the new. The
// slide belongs to the handle's object and the fade to the image itself, so each needs its own
// kill.
void UIPause::AnimateSwitch(int index, bool active) {
    if (index >= static_cast<int>(toggleData.size())) return;
    const ToggleData& entry = toggleData[static_cast<std::size_t>(index)];
    if (entry.handle) {
        engine::Object* handle = &entry.handle->GetObject();
        Tween::KillTarget(handle);
        Tween::LocalMoveX(handle, active ? HANDLE_ON_X : HANDLE_OFF_X, Tuning::Current().switchSeconds).SetUnscaled();
    }
    if (entry.backgroundOn) {
        Tween::KillTarget(entry.backgroundOn.Get());
        engine::UiTweens::Alpha(entry.backgroundOn.Get(), active ? 1.0f : 0.0f, Tuning::Current().switchSeconds)
            .SetUnscaled();
    }
}

void UIPause::Sound(bool active) {
    // A hidden dialog or a sync changes only the look; otherwise a value read from the settings
    // would be sent straight back to them.
    if (GetObject().ActiveInHierarchy() && !syncing) {
        if (engine::Toggle* settings = SettingsToggle(UISettings::SOUND)) settings->SetIsOn(active);
    }
    AnimateSwitch(SOUND, active);
}

void UIPause::Music(bool active) {
    if (GetObject().ActiveInHierarchy() && !syncing) {
        // The settings dialog's music switch saves the same flag; without one the record is set here.
        if (engine::Toggle* settings = SettingsToggle(UISettings::MUSIC))
            settings->SetIsOn(active);
        else if (AudioManager* audio = AudioManager::Instance())
            audio->MuteBGM(!active);
    }
    AnimateSwitch(MUSIC, active);
}

void UIPause::Vibrate(bool active) {
    if (GetObject().ActiveInHierarchy() && !syncing) {
        if (engine::Toggle* settings = SettingsToggle(UISettings::VIBRATE)) settings->SetIsOn(active);
        // The settings handler gives no click while its own dialog is hidden, so it is played
        // here.
        Play(SFX::ACCEPT);
    }
    AnimateSwitch(VIBRATE, active);
}

}  // namespace game
