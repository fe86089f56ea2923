#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioClip;
class AudioDevice;

// A sound source: an assigned clip played once or looping, plus any number of overlapping
// one-shots. Mute and volume apply to everything the source plays, including one-shots already
// sounding; Stop and mute touch only this source's voices. A muted source keeps playing in time,
// silently, so unmuting mid-sound brings it back where it would be.
//
// The device must outlive the player. Frame thread only.
class AudioPlayer {
public:
    AudioPlayer();  // plays on AudioDevice::Default()
    explicit AudioPlayer(AudioDevice& device);
    ~AudioPlayer();  // stops what it still plays
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    // Stops the assigned clip if it is playing and the new one differs.
    void SetClip(std::shared_ptr<const AudioClip> next);
    bool Loop() const { return loop; }
    void SetLoop(bool value) { loop = value; }  // takes effect at the next Play
    bool Mute() const { return mute; }
    void SetMute(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);  // clamped to [0, 1]

    // Starts the assigned clip from its beginning, looping if Loop is set; restarts it if playing.
    // One-shots go on. Nothing happens without a clip.
    void Play();
    // Plays a clip once at volumeScale × Volume (clamped to [0, 1]) on a voice of its own. A null or
    // empty clip plays nothing and logs nothing: its load already said what was wrong.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops the assigned clip and every one-shot of this source.
    void Stop();

    bool IsPlaying() const;  // any voice of this source still sounding, muted or not
    int PlayingVoiceCount() const;

private:
    struct OneShot {
        AudioVoice voice;
        float volumeScale;
    };

    float Loudness(float scale) const;
    void ApplyVolume();
    void ForgetFinished();

    AudioDevice* device;
    std::shared_ptr<const AudioClip> clip;
    AudioVoice mainVoice;
    std::vector<OneShot> oneShots;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
};

}  // namespace engine
