#include "engine/audio/AudioSource.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      loop(other.loop),
      mute(other.mute),
      volume(other.volume),
      playOnAwake(other.playOnAwake) {}

void AudioSource::Apply() {
    player.SetMute(mute);
    player.SetVolume(volume);
    player.SetLoop(loop);
}

void AudioSource::Play() {
    Apply();
    player.SetClip(clip);
    player.Play();
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    Apply();
    player.PlayOneShot(oneShot, volumeScale);
}

void AudioSource::Stop() { player.Stop(); }

void AudioSource::SetMute(bool value) {
    mute = value;
    player.SetMute(value);
}

void AudioSource::SetVolume(float value) {
    volume = value;
    player.SetVolume(value);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { player.Stop(); }

// Fields set directly (by templates or game code) take effect within the frame.
void AudioSource::LateUpdate() {
    if (player.Mute() != mute) player.SetMute(mute);
    if (player.Volume() != volume) player.SetVolume(volume);
}

}  // namespace engine
