#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The samples of a WAV file as floats in -1..1, one plane per channel: what an output that mixes
// itself (the browser's Web Audio) needs from a clip. Reads integer PCM of 8, 16, 24 and 32 bits,
// 32-bit float, plain or in the extensible header, and 4-bit IMA ADPCM (the long music, a quarter of
// the size); anything else is refused with why.
struct WavPcm {
    int sampleRate = 0;
    std::vector<std::vector<float>> planes;  // planes[channel][frame]

    std::size_t Frames() const { return planes.empty() ? 0 : planes.front().size(); }

    static bool Decode(std::string_view bytes, WavPcm& out, std::string& why);
};

}  // namespace engine
