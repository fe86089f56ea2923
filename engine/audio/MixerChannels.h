#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioDeviceOptions.h"
#include "engine/audio/OutputChannels.h"

namespace engine {

// Channels of SDL2_mixer on an SDL audio device. SDL_mixer is one per process, so only one
// MixerChannels exists at a time; Open refuses a second.
class MixerChannels final : public OutputChannels {
public:
    // Null, with why set, when SDL audio or the mixer cannot be opened.
    static std::unique_ptr<MixerChannels> Open(const AudioDeviceOptions& options, std::string& why);
    ~MixerChannels() override;
    MixerChannels(const MixerChannels&) = delete;
    MixerChannels& operator=(const MixerChannels&) = delete;

    bool Prepare(const AudioClip& clip, std::string& why) override;
    bool Start(int channel, const AudioClip& clip, bool loop, float volume) override;
    void Halt(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsBusy(int channel) const override;
    // "driver, frequency, channels" of the opened output.
    std::string Describe() const override;

private:
    MixerChannels(int count, std::uint64_t generation);

    std::uint64_t generation;  // tells clips which opening their decoded chunks belong to
};

}  // namespace engine
