/*
 * Checks that clips are recognised and measured from their bytes alone, with no AudioDevice.
 * Synthesised WAV tones must give back the rate, channels and length they were made with, and a
 * stored Ogg Vorbis file covers the other format. Bad bytes take two paths: FromBytes logs one
 * warning and returns an empty clip, while Parse returns null, puts the reason in a string and
 * logs nothing. Both paths run over the same table of bad inputs.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct GoodClip {
    const char* label;
    int sampleRate;
    int channels;
    float seconds;
};

class AudioClipGoodTest : public ::testing::TestWithParam<GoodClip> {};

TEST_P(AudioClipGoodTest, WavIsMeasuredWithoutAnAudioDevice) {
    const GoodClip& c = GetParam();
    LogCapture log;
    std::shared_ptr<AudioClip> clip =
        AudioClip::FromBytes(audiotest::ToneWav(440.0f, c.seconds, c.sampleRate, c.channels), c.label);
    ASSERT_FALSE(clip->IsEmpty());
    EXPECT_EQ(clip->Name(), c.label);
    EXPECT_EQ(clip->SampleRate(), c.sampleRate);
    EXPECT_EQ(clip->Channels(), c.channels);
    // The tolerance is one sample frame: 0.125 ms at 8000 Hz, about 0.045 ms at 22050 Hz.
    EXPECT_NEAR(clip->Length(), c.seconds, 1.0f / c.sampleRate);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, AudioClipGoodTest,
                         ::testing::Values(GoodClip{"Mono22k", 22050, 1, 0.2f}, GoodClip{"Stereo44k", 44100, 2, 0.2f},
                                           GoodClip{"Mono8k", 8000, 1, 1.5f},
                                           GoodClip{"OneFrame", 22050, 1, 1.0f / 22050}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClipTest, OggVorbisLengthComesFromItsLastPage) {
    std::shared_ptr<AudioClip> clip =
        AudioClip::FromBytes(audiotest::ReadFile(SALVO_TEST_DATA "/audio/Tone660.ogg"), "Tone660");
    ASSERT_FALSE(clip->IsEmpty());
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.25f, 0.001f);
}

// Called while the parameter table is built, before any test body runs, so it cannot rely on a
// fixture.
std::string Ogg() { return audiotest::ReadFile(SALVO_TEST_DATA "/audio/Tone660.ogg"); }

// The bytes may contain NULs, hence std::string; the reason is a fragment that the warning or
// error text must contain.
struct BadClip {
    const char* label;
    std::string bytes;
    const char* reason;
};

class AudioClipBadTest : public ::testing::TestWithParam<BadClip> {};

TEST_P(AudioClipBadTest, GivesOneWarningAndAnEmptyClip) {
    const BadClip& c = GetParam();
    LogCapture log;
    std::shared_ptr<AudioClip> clip = AudioClip::FromBytes(c.bytes, "Audio/SFX/Broken");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsEmpty());
    EXPECT_EQ(clip->Length(), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
    // The three counts together demand a single warning that carries both the quoted clip name and
    // the reason.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Audio/SFX/Broken'"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, c.reason), 1) << log.All();
}

TEST_P(AudioClipBadTest, ParseRefusesWithAReasonAndLogsNothing) {
    const BadClip& c = GetParam();
    LogCapture log;
    std::string error;
    EXPECT_EQ(AudioClip::Parse(c.bytes, "Broken", error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

std::string Wav() { return audiotest::ToneWav(440.0f, 0.1f); }

// Literals with NULs need an explicit length, or the string would end at the first one. OggCut
// stops inside the 27-byte Ogg page header. OggOpus is a whole page: 6 + 20 + 1 bytes of header, a
// one-entry segment table saying 0x13 = 19, then 8 + 11 = 19 bytes of packet. OggHeadersOnly keeps
// 58 bytes: 27 + 1 of page header and the 30-byte Vorbis identification packet, so no audio
// follows.
INSTANTIATE_TEST_SUITE_P(Bytes, AudioClipBadTest,
                         ::testing::Values(BadClip{"Empty", "", "no data"},
                                           BadClip{"Text", "{\"not\": \"audio\"}", "not a WAV or Ogg Vorbis"},
                                           BadClip{"RiffButNotWave", std::string("RIFF\x10\0\0\0AVI LIST", 16),
                                                   "not a WAV or Ogg Vorbis"},
                                           BadClip{"WavHeaderCut", Wav().substr(0, 30), "broken WAV"},
                                           BadClip{"WavWithoutSamples", audiotest::ToneWav(440.0f, 0.0f), "WAV"},
                                           BadClip{"OggCut", std::string("OggS\0\2", 6), "truncated Ogg"},
                                           BadClip{"OggOpus",
                                                   std::string("OggS\0\2", 6) + std::string(20, '\0') + "\x01" +
                                                       std::string(1, '\x13') + "OpusHead" + std::string(11, '\1'),
                                                   "without a Vorbis stream"},
                                           BadClip{"OggHeadersOnly", Ogg().substr(0, 58), "holds no samples"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace engine
