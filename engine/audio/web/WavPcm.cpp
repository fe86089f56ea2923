/*
 * Reads a WAV file in memory into one float plane per channel. Decode walks the chunks,
 * remembering the format, the fact count and a view of the data, and converts only after the walk,
 * so chunk order does not matter. IMA ADPCM goes through DecodeImaAdpcm and the shared ImaAdpcm
 * state; PCM and 32-bit float are read sample by sample through Sample. Failures return false with
 * a reason.
 */
#include "engine/audio/web/WavPcm.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/ImaAdpcm.h"

namespace engine {
namespace {

constexpr int FORMAT_PCM = 1;
constexpr int FORMAT_FLOAT = 3;
constexpr int FORMAT_IMA_ADPCM = 0x11;
constexpr int FORMAT_EXTENSIBLE = 0xFFFE;

// Little-endian read of 1 to 4 bytes: 44 AC in hex becomes 0xAC44, which is 44100. The caller must
// have checked that the bytes exist.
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
            // Moves the 24-bit sign into the top bit, then shifts back so it spreads: FF FF FF
            // becomes -1 rather than 16777215.
            std::int32_t value = static_cast<std::int32_t>(Le(data, at, 3) << 8) >> 8;
            return value / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(Le(data, at, 4)) / 2147483648.0);
    }
}

// IMA ADPCM, block by block: each channel's block opens with its first sample and step index,
// then the codes, four bytes (eight codes) of one channel at a time, the earlier code in the low
// nibble. The last block may be cut short; `frames` (the fact chunk's count, 0 without one) ends it.
bool DecodeImaAdpcm(std::string_view data, int channels, std::size_t blockAlign, std::size_t frames,
                    std::vector<std::vector<float>>& planes, std::string& why) {
    const std::size_t header = 4 * static_cast<std::size_t>(channels);
    // After the header, a block must hold whole groups of four bytes per channel. This also
    // refuses a block size of 0, with which the loop below would never advance.
    if (blockAlign <= header || (blockAlign - header) % header != 0) {
        why = "unusable IMA ADPCM block size " + std::to_string(blockAlign);
        return false;
    }
    planes.assign(static_cast<std::size_t>(channels), {});
    // Two minutes of music grown sample by sample copied itself over a dozen times.
    const std::size_t perBlock = 1 + (blockAlign - header) * 2 / static_cast<std::size_t>(channels);
    for (auto& plane : planes) plane.reserve((data.size() + blockAlign - 1) / blockAlign * perBlock);
    // A tail too short to hold the block header is ignored.
    for (std::size_t at = 0; at + header <= data.size(); at += blockAlign) {
        const std::string_view block = data.substr(at, std::min(blockAlign, data.size() - at));
        std::vector<ImaAdpcm> states(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            states[c].predictor = static_cast<std::int16_t>(Le(block, 4 * c, 2));
            states[c].stepIndex = static_cast<unsigned char>(block[4 * c + 2]);
            // Checked here because ImaAdpcm::Decode looks up its step table with this index
            // unclamped.
            if (states[c].stepIndex > 88) {
                why = "IMA ADPCM step index out of range";
                return false;
            }
            planes[c].push_back(states[c].predictor / 32768.0f);
        }
        // Only complete groups are read, so in a shortened block every channel gets the same
        // number of samples and the planes stay equally long.
        for (std::size_t group = header; group + header <= block.size(); group += header)
            for (int c = 0; c < channels; ++c)
                for (std::size_t b = 0; b < 4; ++b) {
                    const auto byte = static_cast<unsigned char>(block[group + 4 * c + b]);
                    planes[c].push_back(states[c].Decode(byte & 0xF) / 32768.0f);
                    planes[c].push_back(states[c].Decode(byte >> 4) / 32768.0f);
                }
        // A mono block cut short ends on any byte, not on a group of four.
        if (channels == 1)
            for (std::size_t b = block.size() - (block.size() - header) % 4; b < block.size(); ++b) {
                // Takes the bytes the group loop left over. A 10-byte block has a 4-byte header
                // and one group, so this reads bytes 8 and 9.
                const auto byte = static_cast<unsigned char>(block[b]);
                planes[0].push_back(states[0].Decode(byte & 0xF) / 32768.0f);
                planes[0].push_back(states[0].Decode(byte >> 4) / 32768.0f);
            }
    }
    // Removes the padding of the last block: 1018 frames stored in two mono blocks decode to 2034
    // and are cut to 1018. A count larger than what was decoded changes nothing.
    if (frames > 0)
        for (auto& plane : planes)
            if (plane.size() > frames) plane.resize(frames);
    return true;
}

}  // namespace

// Use `out` only when this returns true: a bad ADPCM block can leave it with a rate and partly
// filled planes.
bool WavPcm::Decode(std::string_view bytes, WavPcm& out, std::string& why) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        why = "not a RIFF WAVE file";
        return false;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::size_t blockAlign = 0, factFrames = 0;
    std::string_view data;
    bool haveFormat = false, haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string_view id = bytes.substr(at, 4);
        std::size_t size = Le(bytes, at + 4, 4);
        std::size_t body = at + 8;
        // Compared by subtraction, since body + size could wrap where size_t is 32 bits. The loop
        // condition keeps body within the file.
        if (size > bytes.size() - body) {
            // Any other chunk that overruns the file ends the walk; what was found before it may
            // still be enough.
            if (id != "data") break;
            size = bytes.size() - body;  // a writer that never went back to fill the size in
        }
        if (id == "fmt " && size >= 16) {
            format = static_cast<int>(Le(bytes, body, 2));
            channels = static_cast<int>(Le(bytes, body + 2, 2));
            rate = Le(bytes, body + 4, 4);
            blockAlign = Le(bytes, body + 12, 2);
            bits = static_cast<int>(Le(bytes, body + 14, 2));
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the 26 bytes required.
            if (format == FORMAT_EXTENSIBLE && size >= 26) format = static_cast<int>(Le(bytes, body + 24, 2));
            haveFormat = true;
        } else if (id == "fact" && size >= 4) {
            factFrames = Le(bytes, body, 4);
        } else if (id == "data") {
            data = bytes.substr(body, size);
            haveData = true;
        }
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) {
        why = haveFormat ? "no data chunk" : "no format chunk";
        return false;
    }
    // Tested before the PCM checks, which would reject its 4 bits per sample.
    if (format == FORMAT_IMA_ADPCM && bits == 4 && channels >= 1 && channels <= 8 && rate >= 1000 && rate <= 384000) {
        out.sampleRate = static_cast<int>(rate);
        return DecodeImaAdpcm(data, channels, blockAlign, factFrames, out.planes, why);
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
    // Rounds down to whole frames: 10 bytes of 16-bit stereo make 2 frames and the last 2 bytes
    // are dropped. An empty data chunk succeeds with empty planes.
    const std::size_t frames = data.size() / (step * static_cast<std::size_t>(channels));
    out.sampleRate = static_cast<int>(rate);
    out.planes.assign(static_cast<std::size_t>(channels), std::vector<float>(frames));
    // Splits the interleaved samples by channel: in 16-bit stereo, frame 1 of channel 1 is at byte
    // (1 * 2 + 1) * 2 = 6.
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) out.planes[c][f] = Sample(data, (f * channels + c) * step, bits, isFloat);
    return true;
}

}  // namespace engine
