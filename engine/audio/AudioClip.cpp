#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/WavFactHint.h"
#include "engine/core/Log.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::string bytes, AudioClipInfo info)
    : name(std::move(name)), bytes(std::move(bytes)), info(info) {}

AudioClip::~AudioClip() { ReleaseChunk(); }

std::shared_ptr<AudioClip> AudioClip::Parse(std::string bytes, std::string name, std::string& error) {
    std::optional<AudioClipInfo> info = AudioClipProbe::Probe(bytes, error);
    if (!info) return nullptr;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(bytes), *info));
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(std::string bytes, std::string name) {
    std::string error;
    std::shared_ptr<AudioClip> clip = Parse(std::move(bytes), name, error);
    if (clip) return clip;
    Log::Warning("audio clip '" + name + "' cannot be used: " + error);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), {}, {}));
}

Mix_Chunk* AudioClip::MixerChunk(std::uint64_t generation) const {
    if (IsEmpty()) return nullptr;
    if (TriedMixer(generation)) return chunk;
    ReleaseChunk();
    chunkGeneration = generation;
    HonourWavFactChunks();
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    decodeError = chunk ? "" : Mix_GetError();
    ShrinkToFit(chunk);
    return chunk;
}

// The mixer converts into a buffer sized for the conversion's widest step and keeps all of it: for a
// 22 kHz mono clip played at 44 kHz stereo, several times the result (18.5 MB for our 14 clips, where
// their samples take 5 MB).
void AudioClip::ShrinkToFit(Mix_Chunk* decoded) {
    if (!decoded || !decoded->allocated || decoded->alen == 0) return;
    if (void* fitted = SDL_realloc(decoded->abuf, decoded->alen)) decoded->abuf = static_cast<Uint8*>(fitted);
}

// Mix_FreeChunk also halts any channel still playing the chunk, and is safe after the mixer closed.
void AudioClip::ReleaseChunk() const {
    if (chunk) Mix_FreeChunk(chunk);
    chunk = nullptr;
}

}  // namespace engine
