/*
 * Keeps one main voice for the assigned clip and a list of one-shot voices, all started on the
 * same device. Volume and mute changes are pushed to every voice it holds. One-shots that have
 * ended stay listed until the next PlayOneShot or Stop.
 */
#include "engine/audio/AudioPlayer.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace engine {
namespace {

float Clamp01(float value) { return value > 0.0f ? std::min(value, 1.0f) : 0.0f; }  // NaN → 0

}  // namespace

AudioPlayer::AudioPlayer() : AudioPlayer(AudioDevice::Default()) {}

AudioPlayer::AudioPlayer(AudioDevice& device) : device(&device) {}

AudioPlayer::~AudioPlayer() { Stop(); }

void AudioPlayer::SetClip(std::shared_ptr<const AudioClip> next) {
    if (next == clip) return;
    // Setting the same clip again returns above, so it does not interrupt playback.
    device->Stop(mainVoice);
    mainVoice = {};
    clip = std::move(next);
}

void AudioPlayer::SetMute(bool value) {
    mute = value;
    ApplyVolume();
}

void AudioPlayer::SetVolume(float value) {
    volume = Clamp01(value);
    ApplyVolume();
}

void AudioPlayer::Play() {
    // Stopping first frees the channel, so a restart does not need a second one. Without a clip
    // the device returns an invalid voice, which becomes mainVoice.
    device->Stop(mainVoice);
    mainVoice = device->Play(clip, loop, Loudness(1.0f));
}

void AudioPlayer::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    ForgetFinished();
    AudioVoice voice = device->Play(oneShot, false, Loudness(volumeScale));
    // The raw scale is stored so ApplyVolume can recompute loudness whenever volume or mute
    // changes.
    if (voice.IsValid()) oneShots.push_back({voice, volumeScale});
}

void AudioPlayer::Stop() {
    device->Stop(mainVoice);
    mainVoice = {};
    for (const OneShot& shot : oneShots) device->Stop(shot.voice);
    oneShots.clear();
}

bool AudioPlayer::IsPlaying() const { return PlayingVoiceCount() > 0; }

int AudioPlayer::PlayingVoiceCount() const {
    int playing = device->IsPlaying(mainVoice) ? 1 : 0;
    for (const OneShot& shot : oneShots) playing += device->IsPlaying(shot.voice) ? 1 : 0;
    return playing;
}

// The scale is clamped before multiplying: at volume 0.5, a scale of 2 counts as 1 and gives 0.5.
float AudioPlayer::Loudness(float scale) const { return mute ? 0.0f : Clamp01(volume * Clamp01(scale)); }

void AudioPlayer::ApplyVolume() {
    device->SetVolume(mainVoice, Loudness(1.0f));
    for (const OneShot& shot : oneShots) device->SetVolume(shot.voice, Loudness(shot.volumeScale));
}

void AudioPlayer::ForgetFinished() {
    std::erase_if(oneShots, [this](const OneShot& shot) { return !device->IsPlaying(shot.voice); });
}

}  // namespace engine
