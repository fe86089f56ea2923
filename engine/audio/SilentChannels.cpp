/*
 * Simulates playback by counting down each clip's length.
 */
#include "engine/audio/SilentChannels.h"

#include "engine/audio/AudioClip.h"

namespace engine {

// A negative count would become a huge size when cast, so it gives no channels instead.
SilentChannels::SilentChannels(int count) : channels(static_cast<std::size_t>(count > 0 ? count : 0)) {}

bool SilentChannels::Start(int channel, const AudioClip& clip, bool loop, float) {
    if (clip.IsEmpty()) return false;
    channels[channel] = {true, loop, clip.Length()};
    return true;
}

void SilentChannels::Halt(int channel) { channels[channel].busy = false; }

bool SilentChannels::IsBusy(int channel) const { return channels[channel].busy; }

void SilentChannels::Advance(double seconds) {
    // Written this way round so that NaN is rejected too.
    if (!(seconds > 0.0)) return;
    for (Channel& c : channels) {
        if (!c.busy || c.loop) continue;
        // A 1.5 second clip advanced by 1.0 twice goes to 0.5, then -0.5, and becomes idle. Loops
        // are skipped above and stay busy until halted.
        c.remaining -= seconds;
        if (c.remaining <= 0.0) c.busy = false;
    }
}

}  // namespace engine
