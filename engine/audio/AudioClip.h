#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClipProbe.h"

struct Mix_Chunk;

namespace engine {

// A sound effect or piece of music, WAV or Ogg Vorbis.
//
// A clip keeps its file bytes and is decoded into the mixer's format the first time it plays on an
// open device, or when AudioDevice::Prepare asks (and again after the device is reopened, whose
// format may differ). So making a clip never needs the device: the resource store builds clips on
// a worker thread, before the device opens, or on a machine where it never opens. What the mixer
// would refuse outright AudioClipProbe finds at once; audio data that turns out undecodable at the
// first play logs a warning then and stays silent.
class AudioClip {
public:
    // Null, with the reason in `error`, for bytes that are no usable clip. Logs nothing: the caller
    // (the resource store) reports it with the file's name. Safe on any thread.
    static std::shared_ptr<AudioClip> Parse(std::string bytes, std::string name, std::string& error);
    // Never null: bad bytes log a warning naming the clip and give an empty clip, which plays nothing.
    static std::shared_ptr<AudioClip> FromBytes(std::string bytes, std::string name);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name; }
    bool IsEmpty() const { return bytes.empty(); }
    float Length() const { return info.Length(); }  // seconds; 0 when empty
    int SampleRate() const { return info.sampleRate; }
    int Channels() const { return info.channels; }
    // The file as loaded, for outputs that decode it themselves.
    const std::string& Bytes() const { return bytes; }

    // For the mixer, frame thread only. The clip in the format of the mixer opened as `generation`,
    // decoded on first use; null when the mixer cannot decode it (DecodeError says why).
    Mix_Chunk* MixerChunk(std::uint64_t generation) const;
    bool TriedMixer(std::uint64_t generation) const { return chunkGeneration == generation; }
    const std::string& DecodeError() const { return decodeError; }

private:
    AudioClip(std::string name, std::string bytes, AudioClipInfo info);
    void ReleaseChunk() const;
    static void ShrinkToFit(Mix_Chunk* decoded);

    std::string name;
    std::string bytes;
    AudioClipInfo info;
    // The decoded form is a cache of the bytes, filled on the frame thread, hence mutable.
    mutable Mix_Chunk* chunk = nullptr;
    mutable std::uint64_t chunkGeneration = 0;  // the mixer opening `chunk` belongs to; 0 = none
    mutable std::string decodeError;
};

}  // namespace engine
