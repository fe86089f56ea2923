// The playing state of sources on a silent device, whose clock moves only on Update: exact and
// reproducible, as in headless game runs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

using audiotest::ToneClip;

// Four channels, so a handful of sounds fills the device, and time that passes only through
// device.Update. The players are locals of each test and so are gone before the fixture's device
// is.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { device.Open({.mixChannels = 4, .silent = true}); }

    AudioDevice device;
    std::shared_ptr<const AudioClip> shortClip = ToneClip(440.0f, 0.5f);
    std::shared_ptr<const AudioClip> longClip = ToneClip(440.0f, 10.0f);
};

TEST_F(AudioPlayerTest, OneShotLastsExactlyItsClipLength) {
    AudioPlayer player(device);
    player.PlayOneShot(shortClip);
    // The clip is 0.5 s long: at 0.49 s it still has 10 ms to go, at 0.51 s it is over. The two
    // steps pin the end to within 20 ms.
    device.Update(0.49);
    EXPECT_TRUE(player.IsPlaying());
    device.Update(0.02);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioPlayerTest, LoopPlaysUntilStopped) {
    AudioPlayer player(device);
    player.SetClip(shortClip);
    player.SetLoop(true);
    player.Play();
    // 200 times the length of the 0.5 s clip, so only looping can keep the source playing.
    device.Update(100.0);
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioPlayerTest, PlayRestartsTheAssignedClipAndLeavesOneShotsAlone) {
    AudioPlayer player(device);
    player.SetClip(shortClip);
    player.Play();
    player.PlayOneShot(longClip);
    // At 0.4 s the assigned clip has 0.1 s left, so without the restart below it would end before
    // the next check at 0.8 s.
    device.Update(0.4);
    player.Play();
    // Two voices and not three: the second Play replaces the clip's running voice, and the
    // one-shot keeps its own.
    EXPECT_EQ(player.PlayingVoiceCount(), 2);
    device.Update(0.4);
    EXPECT_EQ(player.PlayingVoiceCount(), 2) << "restarted 0.4 s ago, so 0.1 s of the clip is left";
    // Now 0.6 s since the restart, past the clip's 0.5 s. The one voice left is the 10 s one-shot,
    // 1.0 s into its tone.
    device.Update(0.2);
    EXPECT_EQ(player.PlayingVoiceCount(), 1);
}

TEST_F(AudioPlayerTest, OverlappingOneShotsEachTakeAVoice) {
    AudioPlayer player(device);
    // The same clip three times from one source: a one-shot doesn't cut off an earlier one, even
    // of the same clip.
    for (int i = 0; i < 3; ++i) player.PlayOneShot(shortClip);
    EXPECT_EQ(player.PlayingVoiceCount(), 3);
    device.Update(0.6);
    EXPECT_EQ(player.PlayingVoiceCount(), 0);
}

TEST_F(AudioPlayerTest, StopAndMuteTouchOnlyTheirOwnSource) {
    AudioPlayer stopped(device);
    AudioPlayer muted(device);
    AudioPlayer other(device);
    stopped.PlayOneShot(longClip);
    muted.PlayOneShot(longClip);
    other.PlayOneShot(longClip);
    stopped.Stop();
    muted.SetMute(true);
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_TRUE(muted.IsPlaying()) << "a muted source goes on in time";
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_TRUE(muted.Mute());
    EXPECT_FALSE(other.Mute());
}

TEST_F(AudioPlayerTest, DestroyingASourceFreesItsVoices) {
    {
        // Five sounds are started on four channels, so the device is full when the scope ends and
        // destroys the source.
        AudioPlayer looping(device);
        looping.SetClip(shortClip);
        looping.SetLoop(true);
        for (int i = 0; i < 4; ++i) looping.PlayOneShot(longClip);
        looping.Play();
    }
    AudioPlayer player(device);
    // A loop is not taken over by a one-shot, so a loop left behind would keep its channel and the
    // count below would come to 3.
    for (int i = 0; i < 4; ++i) player.PlayOneShot(shortClip);
    EXPECT_EQ(player.PlayingVoiceCount(), 4);
}

// Sounds start at 0, 0.1, 0.2 and 0.3 s and fill the four channels. The updates between them give
// each a different age, so which one is oldest is never a tie.
TEST_F(AudioPlayerTest, WhenVoicesRunOutTheOldestOneShotGivesWay) {
    AudioPlayer first(device);
    AudioPlayer rest(device);
    first.PlayOneShot(longClip);
    for (int i = 0; i < 3; ++i) {
        device.Update(0.1);
        rest.PlayOneShot(longClip);
    }
    // The fifth sound takes the channel of the tone started at 0 s, although that belongs to
    // another source: age decides, not ownership.
    rest.PlayOneShot(shortClip);
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(rest.PlayingVoiceCount(), 4);
    // Now the oldest is this source's own tone from 0.1 s. One goes and one comes, so the count
    // stays at 4.
    rest.PlayOneShot(shortClip);
    EXPECT_EQ(rest.PlayingVoiceCount(), 4) << "its own oldest one-shot gave way";
    // Ends both 0.5 s clips. The tones from 0.2 and 0.3 s have more than 9 s left.
    device.Update(0.6);
    EXPECT_EQ(rest.PlayingVoiceCount(), 2) << "the two 10 s tones started last are left";
}

TEST_F(AudioPlayerTest, LoopsAreNeverTakenOver) {
    std::vector<std::unique_ptr<AudioPlayer>> loops;
    for (int i = 0; i < 4; ++i) {
        // The vector holds pointers, so the players stay where they are as it grows. The reference
        // is into the vector itself and is used only before the next emplace_back.
        auto& loop = loops.emplace_back(std::make_unique<AudioPlayer>(device));
        loop->SetClip(shortClip);
        loop->SetLoop(true);
        loop->Play();
    }
    // Capturing starts once the loops run, so the single warning counted below belongs to the late
    // one-shot.
    LogCapture log;
    AudioPlayer late(device);
    late.PlayOneShot(shortClip);
    EXPECT_FALSE(late.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "every voice holds a loop"), 1);
    for (const auto& loop : loops) EXPECT_TRUE(loop->IsPlaying());
}

TEST_F(AudioPlayerTest, NothingToPlayPlaysNothingQuietly) {
    // The capture has to be in place before FromBytes, because the one warning expected at the end
    // comes from that load. None of the four play calls may add another.
    LogCapture log;
    std::shared_ptr<const AudioClip> empty = AudioClip::FromBytes("not a sound", "Broken");
    AudioPlayer player(device);
    player.Play();
    player.PlayOneShot(nullptr);
    player.PlayOneShot(empty);
    player.SetClip(empty);
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << "only the load of the broken clip warns\n" << log.All();
}

TEST_F(AudioPlayerTest, NewClipStopsTheOldOneButNotTheSameOne) {
    AudioPlayer player(device);
    player.SetClip(longClip);
    player.Play();
    // Assigning the clip already set must not interrupt it, so code may set the same clip again
    // while it plays.
    player.SetClip(longClip);
    EXPECT_TRUE(player.IsPlaying());
    player.SetClip(shortClip);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Clip(), shortClip);
}

TEST_F(AudioPlayerTest, VolumeIsClampedToTheUnitRange) {
    AudioPlayer player(device);
    // NaN is the case to watch: comparisons with it are false, so a clamp made of plain
    // comparisons can let it through. It has to come out as 0.
    const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {NAN, 0.0f}};
    for (auto [set, expected] : cases) {
        player.SetVolume(set);
        EXPECT_EQ(player.Volume(), expected) << set;
    }
}

// A voice must name one particular sound and not just a channel, since channels are used again.
TEST(AudioDeviceVoiceTest, AStaleVoiceCannotStopTheSoundNowOnItsChannel) {
    AudioDevice device;
    // A single channel forces the second sound onto the one the first has left.
    device.Open({.mixChannels = 1, .silent = true});
    std::shared_ptr<const AudioClip> clip = ToneClip(440.0f, 0.5f);
    const AudioVoice old = device.Play(clip, false, 1.0f);
    // Lets the 0.5 s clip run out, so the channel is free and `old` refers to a sound that has
    // ended.
    device.Update(1.0);
    const AudioVoice current = device.Play(clip, false, 1.0f);
    // If the channels differed, the checks below would hold without showing anything, so the test
    // ends here.
    ASSERT_EQ(current.channel, old.channel);
    device.Stop(old);
    EXPECT_FALSE(device.IsPlaying(old));
    EXPECT_TRUE(device.IsPlaying(current));
}

TEST(AudioDeviceVoiceTest, ReopeningForgetsTheVoicesOfTheLastOpening) {
    AudioDevice device;
    device.Open({.silent = true});
    std::shared_ptr<const AudioClip> clip = ToneClip(440.0f, 0.5f);
    // Looped, so the voice can't have ended by itself: it is the second Open that makes it
    // unknown.
    const AudioVoice voice = device.Play(clip, true, 1.0f);
    device.Open({.silent = true});
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.ChannelCount(), AudioDeviceOptions{}.mixChannels);
}

}  // namespace
}  // namespace engine
