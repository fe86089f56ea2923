#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioChannels.h"
#include "engine/audio/AudioDeviceOptions.h"
#include "engine/audio/AudioVoice.h"

namespace engine {

class AudioClip;

// The sound output and its mixing channels. Until Open succeeds, after Close, or when opening
// fails, the device is silent: every voice still starts, lasts its clip's length on the clock moved
// by Update, and stops, so game code and tests see the same playing state with or without sound.
//
// A voice gets a free channel; when none is free the oldest one-shot gives its channel up (a new
// sound matters more than the tail of an old one); looping voices are never taken over.
// Frame thread only.
class AudioDevice {
public:
    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device the running engine's sources play on unless given another: the one its backend
    // handed over, else one of its own. One opened while no engine runs is shared by the engines made
    // after it (the app and tests open it at start-up).
    static AudioDevice& Default();

    // True when sound reaches an output. On failure logs a warning and stays silent. Reopening an
    // open device closes it first; voices of the old opening stop.
    bool Open(const AudioDeviceOptions& options = {});
    // Opens on channels the platform made itself (the browser's Web Audio) instead of SDL_mixer's.
    void OpenOutput(std::unique_ptr<AudioChannels> output, const std::string& description);
    void Close();
    bool IsOpen() const { return open; }
    int ChannelCount() const;

    // Decodes the clip for this output now rather than at its first play (the resource store's
    // finish step). False, with why, when the output can never play it. Silent devices accept all.
    bool Prepare(const AudioClip& clip, std::string& why);

    // Moves the clock of a silent device on by the frame's real (unscaled) time.
    void Update(double realSeconds);

    // An invalid voice when the clip is null or empty, or every channel holds a loop.
    AudioVoice Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume);
    void Stop(AudioVoice voice);
    void SetVolume(AudioVoice voice, float volume);
    bool IsPlaying(AudioVoice voice) const;

private:
    struct Slot {
        std::uint64_t voiceId = 0;
        bool loop = false;
        std::shared_ptr<const AudioClip> clip;  // keeps the decoded sound alive while its channel plays it
    };

    void UseChannels(std::unique_ptr<AudioChannels> next);
    int FreeChannel();
    bool Owns(AudioVoice voice) const;

    std::unique_ptr<AudioChannels> channels;
    std::vector<Slot> slots;
    std::uint64_t lastVoiceId = 0;
    bool open = false;
};

}  // namespace engine
