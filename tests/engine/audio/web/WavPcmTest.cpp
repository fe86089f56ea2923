// The WAV reader the browser's output decodes clips with: every sample format the clips may come
// in, read to the same float values, and files it must refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/web/WavPcm.h"

namespace engine {
namespace {

// Writes the low `bytes` bytes of the value, lowest first, as WAV stores its numbers: 0xFFFE in
// two bytes becomes FE FF.
void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A WAV file of `format` (1 PCM, 3 float) with the given raw sample bytes.
std::string Wav(int format, int channels, int rate, int bits, const std::string& samples, bool extensible = false,
                const std::string& extraChunk = "") {
    std::string fmt;
    // An extensible file puts the marker 0xFFFE here and its real format further on, in the
    // extension.
    Put(fmt, extensible ? 0xFFFE : format, 2);
    Put(fmt, channels, 2);
    Put(fmt, rate, 4);
    // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4.
    Put(fmt, rate * channels * bits / 8, 4);
    Put(fmt, channels * bits / 8, 2);
    Put(fmt, bits, 2);
    if (extensible) {
        // The extension's size: 2 bytes of valid bits, 4 of speaker mask (3 is front left and
        // right) and a 16-byte subformat. The subformat's first two bytes carry the real format.
        Put(fmt, 22, 2);
        Put(fmt, bits, 2);
        Put(fmt, 3, 4);
        Put(fmt, format, 2);
        fmt += std::string(14, '\0');
    }
    std::string body = "WAVE";
    body += "fmt ";
    Put(body, static_cast<std::uint32_t>(fmt.size()), 4);
    body += fmt;
    // Goes in as it is, between the format and the data, so the caller supplies the chunk's header
    // and any padding byte.
    body += extraChunk;
    body += "data";
    Put(body, static_cast<std::uint32_t>(samples.size()), 4);
    body += samples;
    std::string file = "RIFF";
    // The RIFF size counts what follows it, the "WAVE" tag included, but not the 8 bytes of "RIFF"
    // and the size itself.
    Put(file, static_cast<std::uint32_t>(body.size()), 4);
    return file + body;
}

std::string Samples(const std::vector<std::uint32_t>& values, int bytes) {
    std::string out;
    for (std::uint32_t v : values) Put(out, v, bytes);
    return out;
}

TEST(WavPcm, EverySampleFormatReadsToTheSameLevels) {
    float half = 0.5f, minusOne = -1.0f;
    std::uint32_t halfBits, minusOneBits;
    // Takes the floats' bit patterns, so the float case can be written through the same integer
    // helper as the others.
    std::memcpy(&halfBits, &half, 4);
    std::memcpy(&minusOneBits, &minusOne, 4);
    struct Case {
        const char* name;
        std::string file;
    };
    // Each holds two stereo frames: (0.5, -1) and (0, 0.5) in its own encoding.
    const Case cases[] = {
        {"8-bit", Wav(1, 2, 22050, 8, Samples({192, 0, 128, 192}, 1))},
        {"16-bit", Wav(1, 2, 22050, 16, Samples({0x4000, 0x8000, 0, 0x4000}, 2))},
        {"24-bit", Wav(1, 2, 22050, 24, Samples({0x400000, 0x800000, 0, 0x400000}, 3))},
        {"32-bit", Wav(1, 2, 22050, 32, Samples({0x40000000, 0x80000000, 0, 0x40000000}, 4))},
        {"float", Wav(3, 2, 22050, 32, Samples({halfBits, minusOneBits, 0, halfBits}, 4))},
        {"extensible 16-bit", Wav(1, 2, 22050, 16, Samples({0x4000, 0x8000, 0, 0x4000}, 2), true)},
        {"16-bit after a list chunk of odd size",
         Wav(1, 2, 22050, 16, Samples({0x4000, 0x8000, 0, 0x4000}, 2), false, std::string("LIST\x03\0\0\0abc\0", 12))},
    };
    // 8-bit samples are unsigned around 128, so 192 is (192 - 128) / 128 = 0.5 and 0 is -1. The
    // wider ones are signed: 0x4000 / 32768 = 0.5, and 0x8000 is -32768, so -1. The list chunk
    // states 3 bytes but takes up 4, since chunks are padded to an even length; a reader that
    // misses this looks for the data one byte early.
    for (const Case& c : cases) {
        WavPcm pcm;
        std::string why;
        ASSERT_TRUE(WavPcm::Decode(c.file, pcm, why)) << c.name << ": " << why;
        EXPECT_EQ(pcm.sampleRate, 22050) << c.name;
        // Asserts, since the lines below index the planes, by channel first and then by frame.
        ASSERT_EQ(pcm.planes.size(), 2u) << c.name;
        ASSERT_EQ(pcm.Frames(), 2u) << c.name;
        EXPECT_FLOAT_EQ(pcm.planes[0][0], 0.5f) << c.name;
        EXPECT_FLOAT_EQ(pcm.planes[1][0], -1.0f) << c.name;
        EXPECT_FLOAT_EQ(pcm.planes[0][1], 0.0f) << c.name;
        EXPECT_FLOAT_EQ(pcm.planes[1][1], 0.5f) << c.name;
    }
}

TEST(WavPcm, FilesItCannotPlayAreRefusedWithAReason) {
    // A sound file to spoil: 12 bytes of RIFF header and 24 of format chunk come before the data
    // chunk, so its first 36 bytes are a file without one.
    const std::string good = Wav(1, 1, 44100, 16, Samples({1, 2}, 2));
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"not RIFF", "OggS" + good.substr(4)},
        {"no format chunk", std::string("RIFF\x0c\0\0\0WAVEdata\0\0\0\0", 20)},
        {"no data chunk", good.substr(0, 36)},
        {"compressed", Wav(2, 1, 44100, 4, "ab")},
        {"12-bit", Wav(1, 1, 44100, 12, "abcd")},
        {"no channels", Wav(1, 0, 44100, 16, "ab")},
        {"a silly rate", Wav(1, 1, 7, 16, "ab")},
    };
    for (const Case& c : cases) {
        WavPcm pcm;
        std::string why;
        EXPECT_FALSE(WavPcm::Decode(c.file, pcm, why)) << c.name;
        // The refusal must also say why, so `why` has to be filled on each failing path.
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(WavPcm, ADataChunkLongerThanTheFileIsReadToTheEnd) {
    // The data chunk states 6 bytes. After the cut 4 are there, so the reader has to go by what is
    // present and not by the stated size.
    std::string file = Wav(1, 1, 44100, 16, Samples({0x4000, 0x4000, 0x4000}, 2));
    file.resize(file.size() - 2);  // cut inside the last sample pair: two whole frames remain
    WavPcm pcm;
    std::string why;
    ASSERT_TRUE(WavPcm::Decode(file, pcm, why)) << why;
    EXPECT_EQ(pcm.Frames(), 2u);
}

}  // namespace
}  // namespace engine
