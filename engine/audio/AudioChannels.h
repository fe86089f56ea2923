#pragma once
#include <string>

namespace engine {

class AudioClip;

// The mixing channels an AudioDevice plays its voices on. Which voice owns which channel is the
// device's business; an implementation only starts, stops and sets the volume of numbered channels.
class AudioChannels {
public:
    virtual ~AudioChannels() = default;

    virtual int Count() const = 0;
    // Gets the clip ready to start without delay. False, with why, when it can never play here.
    virtual bool Prepare(const AudioClip& clip, std::string& why) = 0;
    // Replaces whatever the channel plays. False when the clip cannot be played.
    virtual bool Start(int channel, const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Halt(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsBusy(int channel) const = 0;
    // Moves the channels' own clock on, for implementations that keep time themselves.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
