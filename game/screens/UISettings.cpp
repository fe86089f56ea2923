/*
 * Connects the settings dialog's switches and choice rows to the saved record, the audio, the
 * device and the haptics. Init wires the controls once, then ApplySaved sets them from the record,
 * which can run the same handlers as a press. A handler first animates its switch, then saves or
 * applies the value. The vibration switch and the haptics row show one setting between them, so
 * each updates the other. A switch clicks and buzzes only while the dialog shows and the quiet
 * flag is off.
 */
#include "game/screens/UISettings.h"

#include "engine/device/Device.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/core/Tuning.h"
#include "game/screens/UIManager.h"

namespace game {

namespace {
void Play(SFX sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(sfx);
}

// Each switch of the dialog, its handler and the saved value it shows.
struct SwitchRow {
    int index;
    void (UISettings::*handler)(bool);
    bool (GameManager::*saved)() const;
};
// WireSwitches and ApplySaved both walk this table, so a new switch needs a row here to be wired
// and restored. A row whose switch is missing from the dialog is skipped.
constexpr SwitchRow SWITCHES[] = {
    {UISettings::SOUND, &UISettings::Sound, &GameManager::Sound},
    {UISettings::VIBRATE, &UISettings::Vibrate, &GameManager::Vibrate},
    {UISettings::MUSIC, &UISettings::Music, &GameManager::BGM},
    {UISettings::LEFT_HANDED, &UISettings::LeftHanded, &GameManager::LeftHanded},
    {UISettings::BATTERY_SAVER, &UISettings::BatterySaver, &GameManager::BatterySaver},
    {UISettings::REDUCED_MOTION, &UISettings::ReducedMotion, &GameManager::ReducedMotion},
    {UISettings::TIMING_ASSIST, &UISettings::TimingAssist, &GameManager::TimingAssist},
};

// Without a game manager the value is not stored, though the rest of the calling handler still
// takes effect.
void Save(void (GameManager::*setter)(bool), bool value) {
    if (GameManager* game = GameManager::Instance()) (game->*setter)(value);
}
void Save(void (GameManager::*setter)(int), int value) {
    if (GameManager* game = GameManager::Instance()) (game->*setter)(value);
}

// The vibration lengths for a saved strength: strong doubles them, anything else is as asked.
int LengthScale(int strength) { return strength == UserData::HAPTICS_STRONG ? 2 : 1; }
}  // namespace

void UISettings::Awake() {
    RegisterMessage(Messages::DISABLE_UI, [this] { DisableUI(); });
}

void UISettings::OnEnable() { ShowPage(0); }

engine::Toggle* UISettings::SwitchToggle(int index) const {
    if (index < 0 || index >= static_cast<int>(toggleData.size())) return nullptr;
    return toggleData[static_cast<std::size_t>(index)].toggle.Get();
}

void UISettings::Init() {
    if (!anim) anim.Reset(GetObject().GetComponent<engine::Animator>());
    if (!wired) {
        wired = true;
        if (accept) accept->onClick.AddListener([this] { Accept(); });
        if (previousPage) previousPage->onClick.AddListener([this] { TurnPage(-1); });
        if (nextPage) nextPage->onClick.AddListener([this] { TurnPage(1); });
        WireSwitches();
        WireChoices();
    }
    if (!SwitchToggle(SOUND) || !SwitchToggle(VIBRATE))
        DevLog::LogWarning("settings dialog lacks its sound or vibration switch");
    // The listeners must be in place first, as ApplySaved relies on them to apply the values that
    // differ.
    ApplySaved();
    ShowPage(page);
}

void UISettings::WireSwitches() {
    for (const SwitchRow& row : SWITCHES)
        if (engine::Toggle* toggle = SwitchToggle(row.index))
            toggle->onValueChanged.AddListener([this, handler = row.handler](bool on) { (this->*handler)(on); });
}

void UISettings::WireChoices() {
    if (haptics) haptics->onChosen = [this](int index) { ChooseHaptics(index); };
    if (quality) quality->onChosen = [this](int index) { ChooseQuality(index); };
    if (palette) palette->onChosen = [this](int index) { ChoosePalette(index); };
}

void UISettings::ApplySaved() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    // Only a saved value that differs from the switch runs its handler; the defaults need nothing.
    for (const SwitchRow& row : SWITCHES)
        if (engine::Toggle* toggle = SwitchToggle(row.index)) toggle->SetIsOn((game->*row.saved)());
    // Set here as well as in the handler, which does not run when the saved value matches the
    // switch. The length scale below is set directly for the same reason.
    engine::Device::Instance().application.SetReducedMotion(game->ReducedMotion());
    engine::Vibration& vibration = engine::Device::Instance().vibration;
    vibration.SetLengthScale(LengthScale(game->HapticStrength()));
    if (haptics) {
        // The scale serves as the row's index too: 1 for light, 2 for strong.
        haptics->Show(game->Vibrate() ? LengthScale(game->HapticStrength()) : HAPTICS_OFF);
        haptics->SetAvailable(vibration.IsAvailable(), NO_VIBRATION_REASON);
    }
    if (quality) quality->Show(game->RenderQuality());
    if (palette) palette->Show(game->Palette());
}

void UISettings::Accept() {
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    Play(SFX::ACCEPT);
    if (anim) anim->Play(CLOSE_STATE);
    // The dialog is not hidden here; that is left to DisableUI, which runs on the DISABLE_UI
    // message.
    if (UIManager* ui = UIManager::Instance()) ui->UIState(UISTATE::MENU, Tuning::Current().settingsCloseSeconds);
}

void UISettings::DisableUI() { GetObject().SetActive(false); }

void UISettings::AnimateSwitch(int index, bool active) {
    // A press while the dialog shows; the start-up applying a saved setting is silent.
    if (GetObject().ActiveInHierarchy() && !quiet) {
        Play(SFX::ACCEPT);
        Haptics::Vibrate(PRESS_VIBRATE_MS);
    }
    if (index >= static_cast<int>(toggleData.size())) return;
    const ToggleData& entry = toggleData[static_cast<std::size_t>(index)];
    const float alpha = active ? 1.0f : 0.0f;
    if (entry.handle) {
        engine::Object* handle = &entry.handle->GetObject();
        engine::Tween::KillTarget(handle);
        engine::Tween::LocalMoveX(handle, active ? HANDLE_ON_X : HANDLE_OFF_X, Tuning::Current().switchSeconds);
    }
    // Both images fade to the same alpha. Ending the older fade first lets quick presses settle on
    // the last state.
    for (const engine::Ref<engine::UiImage>& image : {entry.backgroundOn, entry.handleOn}) {
        if (!image) continue;
        engine::Tween::KillTarget(image.Get());
        engine::UiTweens::Alpha(image.Get(), alpha, Tuning::Current().switchSeconds);
    }
}

void UISettings::Sound(bool active) {
    AnimateSwitch(SOUND, active);
    // The sense turns round: switch on means not muted. The click is asked for before a switch-off
    // mutes the sound.
    if (AudioManager* audio = AudioManager::Instance()) audio->MuteSound(!active);
}

void UISettings::Vibrate(bool active) {
    // The feedback comes first, so switching vibration off still vibrates for that press.
    AnimateSwitch(VIBRATE, active);
    if (GameManager* game = GameManager::Instance()) game->SetVibrate(active);
    Haptics::SetEnabled(active);
    if (haptics) {
        GameManager* game = GameManager::Instance();
        // Turning vibration back on returns the row to the saved strength, which switching off
        // leaves as it was; with no game manager it shows light.
        haptics->Show(!active ? HAPTICS_OFF : LengthScale(game ? game->HapticStrength() : UserData::HAPTICS_LIGHT));
    }
}

void UISettings::Music(bool active) {
    AnimateSwitch(MUSIC, active);
    if (AudioManager* audio = AudioManager::Instance()) audio->MuteBGM(!active);
}

void UISettings::LeftHanded(bool active) {
    AnimateSwitch(LEFT_HANDED, active);
    Save(&GameManager::SetLeftHanded, active);
}

void UISettings::BatterySaver(bool active) {
    AnimateSwitch(BATTERY_SAVER, active);
    Save(&GameManager::SetBatterySaver, active);
    // ApplySaved reaches this line only through the switch, so a saved value equal to the switch's
    // state leaves the frame rate alone.
    engine::Device::Instance().screen.SetTargetFrameRate(active ? BATTERY_FRAME_RATE : FULL_FRAME_RATE);
}

void UISettings::ReducedMotion(bool active) {
    AnimateSwitch(REDUCED_MOTION, active);
    Save(&GameManager::SetReducedMotion, active);
    engine::Device::Instance().application.SetReducedMotion(active);
}

void UISettings::TimingAssist(bool active) {
    AnimateSwitch(TIMING_ASSIST, active);
    Save(&GameManager::SetTimingAssist, active);
}

void UISettings::ChooseHaptics(int index) {
    // The row gave the click; the vibration switch follows it without a second one.
    quiet = true;
    if (index > HAPTICS_OFF) {
        // Saved before the switch is set, because Vibrate reads the strength back to choose what
        // the row shows. The length scale is set directly, since going from light to strong leaves
        // the switch on and runs no handler.
        Save(&GameManager::SetHapticStrength, index);
        engine::Device::Instance().vibration.SetLengthScale(LengthScale(index));
    }
    if (engine::Toggle* vibrate = SwitchToggle(VIBRATE)) vibrate->SetIsOn(index > HAPTICS_OFF);
    quiet = false;
}

void UISettings::ChooseQuality(int index) { Save(&GameManager::SetRenderQuality, index); }

void UISettings::ChoosePalette(int index) { Save(&GameManager::SetPalette, index); }

void UISettings::TurnPage(int step) {
    Play(SFX::ACCEPT);
    Haptics::Vibrate(PRESS_VIBRATE_MS);
    ShowPage(page + step);
}

void UISettings::ShowPage(int index) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) return;
    // Wraps both ways. The remainder keeps the sign of the index, so count is added before the
    // second one: with 3 pages, a step back from the first gives -1, then 2, the last page; a step
    // on from the last gives 3, then 0.
    page = ((index % count) + count) % count;
    for (int i = 0; i < count; ++i)
        if (pages[static_cast<std::size_t>(i)]) pages[static_cast<std::size_t>(i)]->SetActive(i == page);
    if (pageNumber) pageNumber->SetText(std::to_string(page + 1) + " / " + std::to_string(count));
}

}  // namespace game
