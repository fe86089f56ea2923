#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Writes samples in [-1, 1] as a 16-bit PCM WAV file in memory (the bytes, as the resource store
// holds files). Used by the sound synthesiser and
// by tests that need clips without shipping binary files.
class WavEncoder {
public:
    // Samples are interleaved when channels > 1; values outside [-1, 1] are clipped.
    static std::string Encode(std::span<const float> samples, int sampleRate, int channels);
};

}  // namespace engine
