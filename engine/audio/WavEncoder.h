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
    // The same as 4-bit IMA ADPCM, a quarter of the size: for long music, which the browser
    // downloads. Mono; whole blocks of IMA_BLOCK_BYTES (IMA_BLOCK_FRAMES frames each), the last one
    // padded; a fact chunk holds the exact frame count.
    static std::string EncodeImaAdpcm(std::span<const float> samples, int sampleRate);
    static constexpr int IMA_BLOCK_BYTES = 512;
    static constexpr int IMA_BLOCK_FRAMES = (IMA_BLOCK_BYTES - 4) * 2 + 1;
};

}  // namespace engine
