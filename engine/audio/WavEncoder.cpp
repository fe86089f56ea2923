/*
 * Builds a whole WAV file in a string, either as 16-bit PCM or as mono IMA ADPCM. Both encoders
 * work out the final size first, allocate it, and then let ByteWriter fill it front to back, so
 * the sizes written in the header must agree with the bytes that follow. Floats pass through
 * ToPcm16 in both, and the ADPCM path feeds the result to ImaAdpcm block by block.
 */
#include "engine/audio/WavEncoder.h"

#include "engine/audio/ImaAdpcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr std::size_t HEADER_BYTES = 44;

// Writes into a buffer sized up front: appends to a reserved vector trip a false g++ 12 overflow warning.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out(out) {}

    // Low byte first, whatever the machine's own order. There is no bounds check: the caller's
    // buffer must be large enough.
    void U16(std::uint16_t value) {
        out[at++] = static_cast<char>(value & 0xff);
        out[at++] = static_cast<char>(value >> 8);
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void U8(std::uint8_t value) { out[at++] = static_cast<char>(value); }
    void Tag(const char* tag) {
        std::memcpy(out.data() + at, tag, 4);
        at += 4;
    }

private:
    std::string& out;
    std::size_t at = 0;
};

std::int16_t ToPcm16(float sample) {
    if (!(sample > -1.0f)) return -32767;  // also catches NaN
    if (sample >= 1.0f) return 32767;
    // Scales by 32767 on both sides, so -32768 is never produced; 0.5 becomes 16384.
    return static_cast<std::int16_t>(std::lround(sample * 32767.0f));
}

}  // namespace

std::string WavEncoder::Encode(std::span<const float> samples, int sampleRate, int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    std::string out(HEADER_BYTES + dataBytes, '\0');
    ByteWriter writer(out);
    writer.Tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    writer.U32(36 + dataBytes);
    writer.Tag("WAVE");
    writer.Tag("fmt ");
    writer.U32(16);
    writer.U16(1);  // integer PCM
    writer.U16(static_cast<std::uint16_t>(channels));
    writer.U32(static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 44100 Hz stereo has 4-byte frames, so 176400.
    writer.U32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    writer.U16(blockAlign);
    writer.U16(16);
    writer.Tag("data");
    writer.U32(dataBytes);
    for (float sample : samples) writer.U16(static_cast<std::uint16_t>(ToPcm16(sample)));
    return out;
}

std::string WavEncoder::EncodeImaAdpcm(std::span<const float> samples, int sampleRate) {
    const std::size_t frames = samples.size();
    // Whole blocks only (a reader may drop a short one): the last is padded with the last sample.
    const std::size_t blocks = (frames + IMA_BLOCK_FRAMES - 1) / IMA_BLOCK_FRAMES;
    // With 1017 frames to a block, 1018 frames need 2 blocks, or 1024 bytes. Empty input gives no
    // blocks and a file of headers only.
    const auto dataBytes = static_cast<std::uint32_t>(blocks * IMA_BLOCK_BYTES);
    constexpr std::uint32_t FMT_BYTES = 20, FACT_BYTES = 4;
    // The form tag, three chunk headers with their bodies, and the pad byte, which is 0 here since
    // blocks are 512 bytes. One block gives 52 + 512 = 564, a file of 572 bytes.
    const std::uint32_t riffBytes = 4 + (8 + FMT_BYTES) + (8 + FACT_BYTES) + 8 + dataBytes + (dataBytes & 1);
    std::string out(8 + riffBytes, '\0');
    ByteWriter writer(out);
    writer.Tag("RIFF");
    writer.U32(riffBytes);
    writer.Tag("WAVE");
    writer.Tag("fmt ");
    writer.U32(FMT_BYTES);
    writer.U16(0x11);  // IMA ADPCM
    writer.U16(1);
    writer.U32(static_cast<std::uint32_t>(sampleRate));
    // Average bytes per second, multiplied in 64 bits to avoid overflow: 44100 * 512 / 1017 gives
    // 22201.
    writer.U32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sampleRate) * IMA_BLOCK_BYTES / IMA_BLOCK_FRAMES));
    writer.U16(IMA_BLOCK_BYTES);
    writer.U16(4);
    writer.U16(2);  // extra format bytes: the frames per block
    writer.U16(IMA_BLOCK_FRAMES);
    writer.Tag("fact");
    writer.U32(FACT_BYTES);
    writer.U32(static_cast<std::uint32_t>(frames));
    writer.Tag("data");
    writer.U32(dataBytes);
    ImaAdpcm state;
    // Past the end this repeats the last sample. frames - 1 would wrap for empty input, but the
    // loop below then never calls it.
    const auto sampleAt = [&](std::size_t i) { return ToPcm16(samples[std::min(i, frames - 1)]); };
    for (std::size_t first = 0; first < frames; first += IMA_BLOCK_FRAMES) {
        // Each block restarts from an exact sample, which stops coding error from carrying over.
        // The step index does carry over and is stored beside it, so a reader can decode any block
        // alone.
        state.predictor = sampleAt(first);
        writer.U16(static_cast<std::uint16_t>(state.predictor));
        writer.U8(static_cast<std::uint8_t>(state.stepIndex));
        writer.U8(0);
        // Codes in pairs, the earlier sample in the low nibble.
        for (std::size_t i = first + 1; i < first + IMA_BLOCK_FRAMES; i += 2) {
            // Two separate statements, because each Encode advances the state and the earlier
            // sample must go first. The 1016 samples after the first fill exactly 508 bytes.
            const int low = state.Encode(sampleAt(i));
            const int high = state.Encode(sampleAt(i + 1));
            writer.U8(static_cast<std::uint8_t>(low | high << 4));
        }
    }
    return out;
}

}  // namespace engine
