/*
 * Plays clips through SDL_mixer's process-wide channels. Open starts SDL audio, then the mixer,
 * and numbers the opening; the destructor undoes this in reverse. That number, the generation, is
 * handed to each clip when its chunk is asked for, in Prepare or at the first Start.
 */
#include "engine/audio/MixerChannels.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

bool mixerInUse = false;
std::uint64_t lastGeneration = 0;

int ToMixerVolume(float volume) {
    if (!(volume > 0.0f)) return 0;  // also catches NaN
    if (volume >= 1.0f) return MIX_MAX_VOLUME;
    // Rounds to the mixer's whole steps: 0.5 of the maximum 128 is 64.
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

bool OpenMixer(const AudioDeviceOptions& options, std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // A missing Ogg decoder is only a warning, because WAV clips can still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("audio: no Ogg Vorbis decoder (") + Mix_GetError() + "); Ogg clips stay silent");
    // A failure here releases what was started above, so a later Open begins from nothing.
    if (Mix_OpenAudio(options.frequency, AUDIO_S16SYS, options.outputChannels, options.bufferFrames) != 0) {
        why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

MixerChannels::MixerChannels(int count, std::uint64_t generation) : OutputChannels(count), generation(generation) {}

std::unique_ptr<MixerChannels> MixerChannels::Open(const AudioDeviceOptions& options, std::string& why) {
    if (mixerInUse) {
        why = "another audio device is already open";
        return nullptr;
    }
    if (!OpenMixer(options, why)) return nullptr;
    mixerInUse = true;
    // Asks for at least one channel; the count kept is the one the mixer reports, not the one
    // requested.
    const int count = Mix_AllocateChannels(options.mixChannels > 0 ? options.mixChannels : 1);
    // Incremented before use, so the first opening is 1 and no two openings in a process share a
    // number. The constructor is private, which rules out make_unique.
    return std::unique_ptr<MixerChannels>(new MixerChannels(count, ++lastGeneration));
}

MixerChannels::~MixerChannels() {
    // -1 halts every channel, so none is still reading a chunk when the device closes.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // Cleared last, once the mixer is fully down, so that Open accepts a new device.
    mixerInUse = false;
}

bool MixerChannels::Prepare(const AudioClip& clip, std::string& why) {
    if (clip.MixerChunk(generation)) return true;
    why = clip.IsEmpty() ? "empty clip" : clip.DecodeError();
    return false;
}

bool MixerChannels::Start(int channel, const AudioClip& clip, bool loop, float volume) {
    // Read before MixerChunk, whose attempt to decode would change the answer.
    const bool firstTry = !clip.TriedMixer(generation);
    Mix_Chunk* chunk = clip.MixerChunk(generation);
    if (!chunk) {
        // Said once per opening: a broken button sound would otherwise log on every press.
        if (firstTry) Log::Warning("audio clip '" + clip.Name() + "' cannot be decoded: " + clip.DecodeError());
        return false;
    }
    // Set before playing, or the sound could begin at the volume left by the channel's previous
    // voice.
    Mix_Volume(channel, ToMixerVolume(volume));
    // The argument counts repeats after the first pass: -1 repeats forever, 0 plays once.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("audio clip '" + clip.Name() + "' cannot be played: " + Mix_GetError());
        return false;
    }
    return true;
}

void MixerChannels::Halt(int channel) { Mix_HaltChannel(channel); }

void MixerChannels::SetVolume(int channel, float volume) { Mix_Volume(channel, ToMixerVolume(volume)); }

bool MixerChannels::IsBusy(int channel) const { return Mix_Playing(channel) != 0; }

std::string MixerChannels::Describe() const {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("'") + (driver ? driver : "?") + "' at " + std::to_string(frequency) + " Hz, " +
           std::to_string(channels) + " output channels, " + std::to_string(Count()) + " voices";
}

}  // namespace engine
