#include "game/audio/AudioManager.h"

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "game/core/AssetNames.h"
#include "game/core/Const.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/PreLoader.h"
#include "game/core/UserData.h"

namespace game {

std::string AudioManager::SBSFX(int tag) {
    if (tag < 0 || tag >= Const::TOTAL_SFX) return {};
    return AssetNames::SFX[static_cast<std::size_t>(tag)];
}

engine::Routine AudioManager::Preload() {
    // A second start-up (UIManager::Init) keeps the sources it made the first time.
    engine::Object& self = GetObject();
    if (!audioSourceSFX) audioSourceSFX.Reset(self.AddComponent<engine::AudioSource>());
    if (!audioSourceBGM) audioSourceBGM.Reset(self.AddComponent<engine::AudioSource>());
    SFXClip.assign(Const::TOTAL_SFX, nullptr);
    BGMClip.assign(Const::TOTAL_BGM, nullptr);
    co_await engine::WaitFixedStep{};
    for (int i = 0; i < Const::TOTAL_SFX; ++i) co_await LoadSFX(i);
    // Music still on its way (the browser build downloads it after the menu shows) loads once it
    // arrives, and plays then if the menu asked for it meanwhile; the loading screen does not wait.
    engine::ResourceStore& store = engine::Services::Resources();
    for (int i = 0; i < Const::TOTAL_BGM; ++i) {
        if (store.IsHeld(BGMPath(i)))
            StartRoutine(LoadBGM(i));
        else
            co_await LoadBGM(i);
    }
    // The sea starts with the main menu (UIManager); muted now if saved off, so it never sounds.
    if (audioSourceBGM) audioSourceBGM->SetMute(!SavedMusicOn());
}

void AudioManager::Prefetch() {
    engine::ResourceStore& store = engine::Services::Resources();
    // The requests need no holder: a finished load stays in the store's cache.
    for (int i = 0; i < Const::TOTAL_SFX; ++i)
        if (const std::string path = SFXPath(i); !path.empty()) store.LoadAsync<engine::AudioClip>(path);
    for (int i = 0; i < Const::TOTAL_BGM; ++i)
        if (const std::string path = BGMPath(i); !path.empty()) store.LoadAsync<engine::AudioClip>(path);
}

std::string AudioManager::SFXPath(int index) {
    const std::string name = SBSFX(index);
    return name.empty() ? std::string() : Const::SFX_PATH + name;
}

std::string AudioManager::BGMPath(int index) const {
    // A negative index turns into a huge unsigned one, so the single size check refuses it too.
    // With the default names, slot 0 gives the path for "Sea" and slot 1 the empty string.
    const auto slot = static_cast<std::size_t>(index);
    if (slot >= bgmNames.size() || bgmNames[slot].empty()) return {};
    return Const::BGM_PATH + bgmNames[slot];
}

engine::Routine AudioManager::LoadSFX(int index) {
    const std::string path = SFXPath(index);
    if (path.empty()) co_return;
    co_await PreLoader::LoadAudio(path, [this, index](std::shared_ptr<const engine::AudioClip> clip) {
        SFXClip[static_cast<std::size_t>(index)] = std::move(clip);
    });
}

engine::Routine AudioManager::LoadBGM(int index) {
    const std::string path = BGMPath(index);
    if (path.empty()) co_return;
    const auto slot = static_cast<std::size_t>(index);
    co_await PreLoader::LoadAudio(path, [this, slot](std::shared_ptr<const engine::AudioClip> clip) {
        BGMClip[slot] = std::move(clip);
        if (wantedBGM == static_cast<int>(slot) && BGMClip[slot] && audioSourceBGM && !audioSourceBGM->IsPlaying())
            PlayBGM(BGM{static_cast<int>(slot)});
    });
}

bool AudioManager::SavedMusicOn() {
    const std::string text = engine::Services::Preferences().GetString(UserData::KEY);
    // With nothing saved yet, the switch takes the default of a fresh record.
    if (text.empty()) return UserData{}.BGM;
    UserData record;
    std::string problem;
    // A damaged record is the game manager's to report and keep; here the readable part is enough.
    UserData::FromJson(text, record, problem);
    return record.BGM;
}

void AudioManager::PlaySFX(SFX sfx) {
    const auto index = static_cast<std::size_t>(sfx);
    // Before Preload has run there is no source and no slot, so an early call ends here.
    if (!audioSourceSFX || index >= SFXClip.size()) return;
    audioSourceSFX->PlayOneShot(SFXClip[index]);
}

void AudioManager::PlayBGM(BGM bgm) {
    const auto index = static_cast<std::size_t>(bgm);
    if (!audioSourceBGM || BGMClip.empty() || index >= BGMClip.size()) return;
    wantedBGM = static_cast<int>(index);
    audioSourceBGM->loop = true;
    audioSourceBGM->SetVolume(bgmVolume);
    audioSourceBGM->clip = BGMClip[index];
    audioSourceBGM->Play();
}

void AudioManager::MuteSound(bool sound) {
    if (audioSourceSFX) audioSourceSFX->SetMute(sound);
    // Without a game manager the mute above still takes effect, but the choice is not passed on to
    // the record.
    if (GameManager* game = GameManager::Instance()) game->SetSound(!sound);
}

void AudioManager::MuteBGM(bool sound) {
    if (audioSourceBGM) audioSourceBGM->SetMute(sound);
    if (GameManager* game = GameManager::Instance()) game->SetBGM(!sound);
}

}  // namespace game
