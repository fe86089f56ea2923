#pragma once
#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AudioClip;

// A sound source on a scene object. Public fields are the settings templates set; they apply to
// the player on the next Play (and mute and volume at once, every frame). The source stops when
// its object is disabled or destroyed.
class AudioSource : public Behaviour {
    SALVO_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    // Copies take the settings, not the playing voices.
    AudioSource(const AudioSource& other);

    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    bool playOnAwake = false;
    // clip (asset path of an "audio" clip, null), loop false, mute false, volume 1, playOnAwake false.
    static const FieldTable& Fields();

    void Play();
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    void Stop();
    bool IsPlaying() const { return player.IsPlaying(); }
    void SetMute(bool value);
    void SetVolume(float value);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply();
    AudioPlayer player;
};

}  // namespace engine
