#pragma once
#include <vector>

#include "engine/audio/AudioChannels.h"

namespace engine {

// Channels that play nothing but keep time: a voice lasts its clip's length on a clock moved by
// Advance. Headless runs and a device that failed to open use them, so what a source reports as
// playing is the same as with sound, and reproducible on a virtual clock.
class SilentChannels final : public AudioChannels {
public:
    explicit SilentChannels(int count);

    int Count() const override { return static_cast<int>(channels.size()); }
    bool Prepare(const AudioClip&, std::string&) override { return true; }
    bool Start(int channel, const AudioClip& clip, bool loop, float volume) override;
    void Halt(int channel) override;
    void SetVolume(int, float) override {}
    bool IsBusy(int channel) const override;
    void Advance(double seconds) override;

private:
    struct Channel {
        bool busy = false;
        bool loop = false;
        double remaining = 0.0;
    };
    std::vector<Channel> channels;
};

}  // namespace engine
