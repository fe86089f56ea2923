/*
 * Reads a WAV file held in memory into one float array per channel. Decode checks the RIFF header,
 * walks the chunks to collect the format and the sample bytes, and refuses formats, channel counts
 * or rates outside its limits. Only then does it fill the output, so a refused file leaves that as
 * it was and sets the reason instead.
 */
#include "engine/audio/web/WavPcm.h"

#include <cstring>

namespace engine {
namespace {

constexpr int FORMAT_PCM = 1;
constexpr int FORMAT_FLOAT = 3;
constexpr int FORMAT_EXTENSIBLE = 0xFFFE;

// Builds a little-endian number from its highest byte down; the caller must keep the range inside
// the bytes.
std::uint32_t Le(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

float Sample(std::string_view data, std::size_t at, int bits, bool isFloat) {
    if (isFloat) {
        std::uint32_t raw = Le(data, at, 4);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (bits) {
        case 8:  // unsigned, centred on 128
            return (static_cast<int>(static_cast<unsigned char>(data[at])) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(Le(data, at, 2)) / 32768.0f;
        case 24: {
            // Moves the 24-bit sign into bit 31, then shifts back so it fills the top byte: FF FF
            // FF becomes -1.
            std::int32_t value = static_cast<std::int32_t>(Le(data, at, 3) << 8) >> 8;
            return value / 8388608.0f;
        }
        default:
            // Divided as a double, because a float cannot hold every 32-bit integer exactly.
            return static_cast<float>(static_cast<std::int32_t>(Le(data, at, 4)) / 2147483648.0);
    }
}

}  // namespace

bool WavPcm::Decode(std::string_view bytes, WavPcm& out, std::string& why) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        why = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::string_view data;
    bool haveFormat = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string_view id = bytes.substr(at, 4);
        std::size_t size = Le(bytes, at + 4, 4);
        std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap.
        if (size > bytes.size() - body) {
            if (id != "data") break;
            size = bytes.size() - body;  // a writer that never went back to fill the size in
        }
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(Le(bytes, body, 2));
            channels = static_cast<int>(Le(bytes, body + 2, 2));
            rate = Le(bytes, body + 4, 4);
            bits = static_cast<int>(Le(bytes, body + 14, 2));
            // In the extensible header the real format code is the first two bytes of the
            // sub-format, at offset 24.
            if (format == FORMAT_EXTENSIBLE && size >= 26) format = static_cast<int>(Le(bytes, body + 24, 2));
            haveFormat = true;
        } else if (id == "data") {
            data = bytes.substr(body, size);
            haveData = true;
        }
        // A chunk of 5 bytes is stepped over as 6.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        why = haveFormat ? "no data chunk" : "no format chunk";
        return false;
    }
    const bool isFloat = format == FORMAT_FLOAT;
    if (!(format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32)) {
        why = "unsupported sample format " + std::to_string(format) + " of " + std::to_string(bits) + " bits";
        return false;
    }
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        why = "unusable channel count " + std::to_string(channels) + " or rate " + std::to_string(rate);
        return false;
    }
    const std::size_t step = static_cast<std::size_t>(bits / 8);
    // Only whole frames count: 10 bytes of 16-bit stereo give 2 frames and the last 2 bytes are
    // dropped. The checks above keep the divisor from being zero.
    const std::size_t frames = data.size() / (step * static_cast<std::size_t>(channels));
    out.sampleRate = static_cast<int>(rate);
    out.planes.assign(static_cast<std::size_t>(channels), std::vector<float>(frames));
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) out.planes[c][f] = Sample(data, (f * channels + c) * step, bits, isFloat);
    return true;
}

}  // namespace engine
