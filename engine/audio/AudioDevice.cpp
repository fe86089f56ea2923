/*
 * Plays clips on a set of interchangeable channels and hands out voices that identify each play.
 * The channels are silent ones until Open or OpenOutput swaps in a real output, and Close swaps
 * silent ones back. Each channel has a slot recording the voice id, loop flag and clip last
 * started there. Stop, SetVolume and IsPlaying first check the voice against its slot, so a voice
 * whose channel has been reused has no effect.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerChannels.h"
#include "engine/audio/SilentChannels.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {

// Channels exist from the start, so the other methods use them without a null check.
AudioDevice::AudioDevice() { UseChannels(std::make_unique<SilentChannels>(AudioDeviceOptions{}.mixChannels)); }

AudioDevice::~AudioDevice() { Close(); }

AudioDevice& AudioDevice::Default() {
    return EngineContext::Current().Get<AudioDevice>(EngineContext::Inherit::INHERIT_SHARED);
}

bool AudioDevice::Open(const AudioDeviceOptions& options) {
    // The old mixer has to be destroyed first, since MixerChannels::Open refuses while another one
    // exists.
    Close();
    if (options.silent) {
        UseChannels(std::make_unique<SilentChannels>(options.mixChannels));
        Log::Info("audio: silent output, " + std::to_string(ChannelCount()) + " voices");
        return false;
    }
    std::string why;
    std::unique_ptr<MixerChannels> mixer = MixerChannels::Open(options, why);
    if (!mixer) {
        Log::Warning("audio: cannot open the audio device (" + why + "); running without sound");
        UseChannels(std::make_unique<SilentChannels>(options.mixChannels));
        return false;
    }
    Log::Info("audio: output " + mixer->Describe());
    UseChannels(std::move(mixer));
    open = true;
    return true;
}

void AudioDevice::OpenOutput(std::unique_ptr<AudioChannels> output, const std::string& description) {
    Close();
    Log::Info("audio: output " + description);
    UseChannels(std::move(output));
    open = true;
}

void AudioDevice::Close() {
    if (!open) return;
    UseChannels(std::make_unique<SilentChannels>(ChannelCount()));
    open = false;
}

int AudioDevice::ChannelCount() const { return channels->Count(); }

bool AudioDevice::Prepare(const AudioClip& clip, std::string& why) { return channels->Prepare(clip, why); }

void AudioDevice::Update(double realSeconds) { channels->Advance(realSeconds); }

// Slots are dropped before the old channels go, so no clip outlives the mixer it was decoded for
// while a channel of that mixer still plays it.
void AudioDevice::UseChannels(std::unique_ptr<AudioChannels> next) {
    // lastVoiceId is not reset here, so voices from before the swap match no slot afterwards.
    slots.clear();
    channels = std::move(next);
    slots.resize(static_cast<std::size_t>(channels->Count()));
}

AudioVoice AudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    if (!clip || clip->IsEmpty()) return {};
    const int channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("audio: every voice holds a loop; '" + clip->Name() + "' not played");
        return {};
    }
    // The slot is written only after a successful start, so a failed one uses up no voice id.
    if (!channels->Start(channel, *clip, loop, volume)) return {};
    // Incrementing first makes the first id 1, which leaves 0 to mean an invalid voice or an
    // unused slot.
    slots[channel] = {++lastVoiceId, loop, clip};
    return {channel, lastVoiceId};
}

// Returns the first idle channel, or else halts the one-shot with the lowest id. If all three
// channels are busy with one-shot 7, loop 5 and one-shot 6, channel 2 is halted and returned. With
// loops everywhere the result is -1.
int AudioDevice::FreeChannel() {
    int oldest = -1;
    for (int c = 0; c < ChannelCount(); ++c) {
        if (!channels->IsBusy(c)) return c;
        if (!slots[c].loop && (oldest < 0 || slots[c].voiceId < slots[oldest].voiceId)) oldest = c;
    }
    if (oldest >= 0) channels->Halt(oldest);
    return oldest;
}

// The range check matters after reopening with fewer channels, when an old voice may name a
// channel that is gone. A sound that ended by itself stays owned until its channel is reused,
// which is why IsPlaying also asks IsBusy.
bool AudioDevice::Owns(AudioVoice voice) const {
    return voice.IsValid() && voice.channel >= 0 && voice.channel < ChannelCount() &&
           slots[voice.channel].voiceId == voice.id;
}

void AudioDevice::Stop(AudioVoice voice) {
    if (!Owns(voice)) return;
    channels->Halt(voice.channel);
    slots[voice.channel] = {};
}

void AudioDevice::SetVolume(AudioVoice voice, float volume) {
    if (Owns(voice)) channels->SetVolume(voice.channel, volume);
}

bool AudioDevice::IsPlaying(AudioVoice voice) const { return Owns(voice) && channels->IsBusy(voice.channel); }

}  // namespace engine
