// Plays through SDL's disk driver, which writes the final mix to a file, and reads the file back.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using audiotest::DiskCapture;
using audiotest::ToneClip;

constexpr int RATE = 44100;
constexpr std::int64_t WINDOW = 2048;         // frames per tone measurement
// At 44100 Hz this is about 186 ms. It must stay well above IN_FLIGHT: 8192 - 2048 leaves 6144
// frames, three windows, to measure after an instant.
constexpr std::int64_t SETTLE = 8 * 1024;     // frames to let through after an instant under test
// Four of the 512-frame buffers that SetUp asks for.
constexpr std::int64_t IN_FLIGHT = 2 * 1024;  // frames that may be mixed around an instant
constexpr double HEARD = 0.1;                 // tone level that counts as present (tones are 0.5)
constexpr double UNHEARD = 0.01;

// Runs the real mixer into a file while a MixTap counts the frames mixed. A test plays something,
// notes tap frames at the instants it cares about, calls Finish to close the device and read the
// file, and then converts those instants with FileFrame.
class AudioDiskOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before Open, because SDL picks its audio driver from the environment when
        // audio starts.
        file = audiotest::UseDiskOutput(environment);
        ASSERT_TRUE(device.Open({.frequency = RATE, .outputChannels = 2, .bufferFrames = 512}));
        int frequency = 0;
        int channels = 0;
        Uint16 format = 0;
        // Asks for the format the device really got. The frame arithmetic and tone levels below
        // hold only for 16-bit stereo at RATE.
        Mix_QuerySpec(&frequency, &format, &channels);
        ASSERT_EQ(frequency, RATE);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(format, AUDIO_S16SYS);
        tap = std::make_unique<audiotest::MixTap>();
    }

    void TearDown() override {
        // The tap goes before the device closes, the reverse of SetUp. After Finish the device is
        // closed already, so Close has to bear a second call.
        tap.reset();
        device.Close();
        std::filesystem::remove(file);
    }

    // Lets the output run on, closes the device and reads what was written.
    DiskCapture Finish() {
        EXPECT_TRUE(tap->WaitForFrames(tap->Frames() + SETTLE));
        // Closing before reading makes sure the driver has finished writing the file.
        device.Close();
        DiskCapture capture = DiskCapture::Read(file);
        // The tap starts after the device does: every frame it saw is in the file, shifted by this.
        offset = capture.Frames() - tap->Frames();
        EXPECT_GE(offset, 0);
        return capture;
    }

    // Valid only after Finish has set the offset. If the file holds 50000 frames and the tap saw
    // 49000, the offset is 1000 and tap frame 10000 is file frame 11000.
    std::int64_t FileFrame(std::int64_t tapFrame) const { return tapFrame + offset; }

    // Not for a looping clip, which keeps IsPlaying true until it is stopped.
    bool WaitUntilSilent(const AudioPlayer& player) {
        return audiotest::WaitUntil([&] { return !player.IsPlaying(); });
    }

    audiotest::ScopedEnvironment environment;
    std::filesystem::path file;
    AudioDevice device;
    std::unique_ptr<audiotest::MixTap> tap;
    std::int64_t offset = 0;
};

// The first window of `capture` after `from` in which the left channel sounds.
std::int64_t FirstSound(const DiskCapture& capture, std::int64_t from = 0) {
    // Steps by 64 frames, so the result can lie up to 63 frames before the first sounding one; -1
    // means nothing sounded.
    for (std::int64_t f = from; f < capture.Frames(); f += 64)
        if (capture.SoundingFrames(f, f + 64) > 0) return f;
    return -1;
}

TEST_F(AudioDiskOutputTest, OneShotPutsItsToneInTheOutputForItsLength) {
    AudioPlayer player(device);
    player.PlayOneShot(ToneClip(440.0f, 0.2f));
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitUntilSilent(player));
    const DiskCapture capture = Finish();

    // 0.2 s is 8820 frames, give or take 2205.
    EXPECT_NEAR(static_cast<double>(capture.SoundingFrames()), 0.2 * RATE, 0.05 * RATE);
    const std::int64_t start = FirstSound(capture);
    ASSERT_GE(start, 0);
    // Starting 512 frames in skips the onset, and the window ends at frame 2560, well inside the
    // 8820 of the tone.
    EXPECT_NEAR(capture.ToneLevel(440.0, start + 512, WINDOW, RATE), 0.5, 0.05);
    EXPECT_LT(capture.ToneLevel(1000.0, start + 512, WINDOW, RATE), UNHEARD);
}

// A clip decoded for the output keeps its samples and no more: the mixer's conversion buffer is
// sized for its widest step, which for a 22 kHz mono clip is several times the 44 kHz stereo result.
TEST_F(AudioDiskOutputTest, DecodedClipKeepsOnlyItsSamples) {
    constexpr float SECONDS = 2.0f;
    auto clip = ToneClip(440.0f, SECONDS);
    AudioPlayer player(device);
    {
        audiotest::HeldMix held;  // the chunk cannot finish while it is looked at
        player.PlayOneShot(clip);
        const Mix_Chunk* playing = nullptr;
        // Passing -1 only asks for the number of channels and changes nothing. One clip is
        // playing, so at most one channel matches.
        for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
            if (Mix_Playing(channel)) playing = Mix_GetChunk(channel);
        ASSERT_NE(playing, nullptr);
        // 2 s x 44100 frames x 2 channels x 2 bytes = 352800 bytes.
        const double samples = SECONDS * RATE * 2 * sizeof(std::int16_t);
        EXPECT_NEAR(static_cast<double>(playing->alen), samples, 0.01 * samples);
        // The sanitizers' allocators answer malloc_usable_size too.
        EXPECT_LE(static_cast<double>(malloc_usable_size(playing->abuf)), 1.05 * playing->alen)
            << "bytes held for " << playing->alen << " bytes of samples";
    }
    // And it still sounds for its whole length.
    ASSERT_TRUE(WaitUntilSilent(player));
    EXPECT_NEAR(static_cast<double>(Finish().SoundingFrames()), SECONDS * RATE, 0.05 * RATE);
}

TEST_F(AudioDiskOutputTest, OggVorbisClipPlays) {
    std::shared_ptr<const AudioClip> clip =
        AudioClip::FromBytes(audiotest::ReadFile(SALVO_TEST_DATA "/audio/Tone660.ogg"), "Tone660");
    AudioPlayer player(device);
    player.PlayOneShot(clip);
    ASSERT_TRUE(WaitUntilSilent(player));
    const DiskCapture capture = Finish();

    const std::int64_t start = FirstSound(capture);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(capture.ToneLevel(660.0, start + 1024, WINDOW, RATE), 0.5, 0.1);
}

TEST_F(AudioDiskOutputTest, MutedSourcePutsOnlySilence) {
    AudioPlayer player(device);
    player.SetMute(true);
    player.SetClip(ToneClip(440.0f, 0.2f));
    player.Play();
    player.PlayOneShot(ToneClip(1000.0f, 0.2f));
    // Muting does not keep voices from starting: the clip and the one-shot both count.
    EXPECT_EQ(player.PlayingVoiceCount(), 2);
    ASSERT_TRUE(WaitUntilSilent(player));
    const DiskCapture capture = Finish();

    // Proves that the output ran longer than the tones would have, so the silence below is not
    // just an empty file.
    EXPECT_GT(capture.Frames(), 0.2 * RATE);
    EXPECT_EQ(capture.SoundingFrames(), 0);
}

TEST_F(AudioDiskOutputTest, OverlappingOneShotsSoundTogether) {
    AudioPlayer player(device);
    const auto low = ToneClip(440.0f, 0.3f);
    const auto high = ToneClip(1000.0f, 0.3f);
    {
        // Holding the mix while both are started makes them begin together; the scope must end
        // before the wait, or nothing would be mixed.
        audiotest::HeldMix together;
        player.PlayOneShot(low);
        player.PlayOneShot(high);
    }
    EXPECT_EQ(player.PlayingVoiceCount(), 2);
    ASSERT_TRUE(WaitUntilSilent(player));
    const DiskCapture capture = Finish();

    int windowsWithBoth = 0;
    for (std::int64_t f = 0; f + WINDOW <= capture.Frames(); f += WINDOW)
        if (capture.ToneLevel(440.0, f, WINDOW, RATE) > HEARD && capture.ToneLevel(1000.0, f, WINDOW, RATE) > HEARD)
            ++windowsWithBoth;
    // The windows lie on a grid from frame 0, not from the onset, so those at either end may hold
    // only part of the tones; four allows for that.
    EXPECT_GE(windowsWithBoth, 4);  // 0.3 s is six windows
}

TEST_F(AudioDiskOutputTest, StopSilencesTheRestOfTheOutput) {
    AudioPlayer player(device);
    player.SetLoop(true);
    player.SetClip(ToneClip(440.0f, 0.1f));
    player.Play();
    player.PlayOneShot(ToneClip(1000.0f, 5.0f));
    // The clip is 4410 frames long, so sound lasting 8192 frames has to come from a repeat.
    ASSERT_TRUE(tap->WaitForSound(SETTLE));  // well into the loop
    player.Stop();
    const std::int64_t stoppedAt = tap->Frames();
    EXPECT_FALSE(player.IsPlaying());
    const DiskCapture capture = Finish();

    EXPECT_GT(capture.SoundingFrames(0, FileFrame(stoppedAt)), 0);
    // Sound may run on for IN_FLIGHT frames after the stop. With the stop at file frame 20000 of
    // 30000, at least 7952 trailing frames must be silent.
    EXPECT_GE(capture.TrailingSilentFrames(), capture.Frames() - FileFrame(stoppedAt) - IN_FLIGHT);
}

TEST_F(AudioDiskOutputTest, MuteSilencesRunningOneShotsOfThatSourceOnlyUntilUnmuted) {
    AudioPlayer muted(device);
    AudioPlayer other(device);
    muted.PlayOneShot(ToneClip(440.0f, 5.0f));
    other.PlayOneShot(ToneClip(1000.0f, 5.0f));
    ASSERT_TRUE(tap->WaitForSound());

    muted.SetMute(true);
    const std::int64_t mutedAt = tap->Frames();
    ASSERT_TRUE(tap->WaitForFrames(mutedAt + SETTLE));
    muted.SetMute(false);
    const std::int64_t unmutedAt = tap->Frames();
    ASSERT_TRUE(tap->WaitForFrames(unmutedAt + SETTLE));
    EXPECT_TRUE(muted.IsPlaying());
    ASSERT_TRUE(other.IsPlaying()) << "the 5 s tone must outlast the capture for the checks below";
    const DiskCapture capture = Finish();

    // Skips buffers that may have been mixed before the mute took hold; at least 6144 frames
    // remain up to the unmuting.
    const std::int64_t quiet = FileFrame(mutedAt) + IN_FLIGHT;
    EXPECT_LT(capture.ToneLevel(440.0, quiet, FileFrame(unmutedAt) - quiet, RATE), UNHEARD);
    EXPECT_GT(capture.ToneLevel(1000.0, quiet, FileFrame(unmutedAt) - quiet, RATE), HEARD);
    const std::int64_t loud = FileFrame(unmutedAt) + IN_FLIGHT;
    EXPECT_GT(capture.ToneLevel(440.0, loud, capture.Frames() - loud, RATE), HEARD);
}

TEST_F(AudioDiskOutputTest, VolumeAndOneShotScaleSetTheLevel) {
    AudioPlayer full(device);
    AudioPlayer quarter(device);
    quarter.SetVolume(0.5f);
    const auto low = ToneClip(440.0f, 0.3f);
    const auto high = ToneClip(1000.0f, 0.3f);
    {
        audiotest::HeldMix together;
        full.PlayOneShot(low);
        quarter.PlayOneShot(high, 0.5f);
    }
    ASSERT_TRUE(WaitUntilSilent(full));
    ASSERT_TRUE(WaitUntilSilent(quarter));
    const DiskCapture capture = Finish();

    const std::int64_t start = FirstSound(capture);
    ASSERT_GE(start, 0);
    EXPECT_NEAR(capture.ToneLevel(440.0, start + 1024, WINDOW, RATE), 0.5, 0.05);
    // Volume and one-shot scale multiply: 0.5 x 0.5 x the tone's own 0.5 = 0.125.
    EXPECT_NEAR(capture.ToneLevel(1000.0, start + 1024, WINDOW, RATE), 0.125, 0.02);
}

TEST_F(AudioDiskOutputTest, UndecodableClipWarnsOnceAndPlaysNothing) {
    // Headers intact, so the clip loads; the codebook setup is scrambled, so the mixer refuses it.
    std::string bytes = audiotest::ReadFile(SALVO_TEST_DATA "/audio/Tone660.ogg");
    for (std::size_t i = 200; i < 3000 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 37);
    std::shared_ptr<const AudioClip> clip = AudioClip::FromBytes(bytes, "Scrambled");
    ASSERT_FALSE(clip->IsEmpty());

    LogCapture log;
    AudioPlayer player(device);
    player.PlayOneShot(clip);
    // The second attempt must fail too, but without repeating the warning.
    player.PlayOneShot(clip);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Scrambled' cannot be decoded"), 1) << log.All();
    std::string why;
    // Prepare still reports failure and a reason to its caller, even though the warning has been
    // logged.
    EXPECT_FALSE(device.Prepare(*clip, why));
    EXPECT_FALSE(why.empty());
    const DiskCapture capture = Finish();
    EXPECT_EQ(capture.SoundingFrames(), 0);
}

TEST_F(AudioDiskOutputTest, ClosingStopsVoicesAndTheDeviceGoesOnSilently) {
    AudioPlayer player(device);
    player.SetLoop(true);
    player.SetClip(ToneClip(440.0f, 0.1f));
    player.Play();
    ASSERT_TRUE(tap->WaitForSound());
    device.Close();
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(player.IsPlaying());

    player.PlayOneShot(ToneClip(440.0f, 0.5f));
    EXPECT_TRUE(player.IsPlaying());
    // With the device closed, voices run on the time given to Update: 0.6 s outlasts the 0.5 s
    // one-shot.
    device.Update(0.6);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    // 10 s is a hundred passes of the 0.1 s clip, so only looping can keep it playing.
    device.Update(10.0);
    EXPECT_TRUE(player.IsPlaying()) << "the loop goes on, silently";
}

}  // namespace
}  // namespace engine
