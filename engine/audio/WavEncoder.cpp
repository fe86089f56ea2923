/*
 * Builds a WAV file in a string: a 44-byte header, then two bytes per sample. The string gets its
 * full size first and the writer fills it front to back, so the order of the calls is the file
 * layout. Numbers go out low byte first, as RIFF requires.
 */
#include "engine/audio/WavEncoder.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

constexpr std::size_t HEADER_BYTES = 44;

// Writes into a buffer sized up front: appends to a reserved vector trip a false g++ 12 overflow warning.
class ByteWriter {
public:
    explicit ByteWriter(std::string& out) : out(out) {}

    void U16(std::uint16_t value) {
        out[at++] = static_cast<char>(value & 0xff);
        out[at++] = static_cast<char>(value >> 8);
    }
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void Tag(const char* tag) {
        std::memcpy(out.data() + at, tag, 4);
        at += 4;
    }

private:
    std::string& out;
    std::size_t at = 0;
};

// The scale is symmetric, so -32768 is never produced: 0.5 becomes 16383.5 and rounds to 16384,
// while -1 and NaN give -32767.
std::int16_t ToPcm16(float sample) {
    if (!(sample > -1.0f)) return -32767;  // also catches NaN
    if (sample >= 1.0f) return 32767;
    return static_cast<std::int16_t>(std::lround(sample * 32767.0f));
}

}  // namespace

std::string WavEncoder::Encode(std::span<const float> samples, int sampleRate, int channels) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    const auto blockAlign = static_cast<std::uint16_t>(channels * 2);
    std::string out(HEADER_BYTES + dataBytes, '\0');
    ByteWriter writer(out);
    writer.Tag("RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes minus 8 is 36.
    writer.U32(36 + dataBytes);
    writer.Tag("WAVE");
    writer.Tag("fmt ");
    writer.U32(16);
    writer.U16(1);  // integer PCM
    writer.U16(static_cast<std::uint16_t>(channels));
    writer.U32(static_cast<std::uint32_t>(sampleRate));
    writer.U32(static_cast<std::uint32_t>(sampleRate) * blockAlign);
    writer.U16(blockAlign);
    writer.U16(16);
    writer.Tag("data");
    writer.U32(dataBytes);
    for (float sample : samples) writer.U16(static_cast<std::uint16_t>(ToPcm16(sample)));
    return out;
}

}  // namespace engine
