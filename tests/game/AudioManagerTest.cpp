#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "CoreTestWorld.h"
#include "ScreenTestWorld.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavEncoder.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"
#include "game/screens/UIManager.h"

using namespace game;

using coretest::CoreTestWorld;
using coretest::TempFolder;

namespace {

// Writes a mono sine at 22050 samples a second: 0.2 s gives 4410 samples, and a step of 0.1 radian
// per sample is about 351 Hz. The output stream is a temporary, so the file is closed before the
// function returns and can be loaded at once.
void WriteTone(const std::filesystem::path& file, float seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 22050.0f));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(static_cast<float>(i) * 0.1f);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << engine::WavEncoder::Encode(samples, 22050, 1);
}

// A store holding every effect clip but those named, each a short tone.
void FillStore(const std::filesystem::path& root, const std::vector<std::string>& without) {
    // Names come from the manager itself, so the store matches whatever Preload asks for. Entries
    // of `without` are bare clip names, with neither folder nor extension.
    for (int i = 0; i < Const::TOTAL_SFX; ++i) {
        const std::string name = AudioManager::SBSFX(i);
        if (std::find(without.begin(), without.end(), name) == without.end())
            WriteTone(root / "Audio/SFX" / (name + ".wav"), 0.2f);
    }
}

// Leaves Preload to the caller, because each test first decides what else the world holds. The
// reference points into the world's scene, so it must not outlive that world.
AudioManager& PlaceAudio(CoreTestWorld& world) {
    return *world.Scene().CreateObject("AudioManager")->AddComponent<AudioManager>();
}

TEST(AudioManager, ClipNamesFollowTheEffectOrder) {
    const char* names[] = {"Accept",  "BuyButton",    "Coin",           "Decline", "Win",        "Lose",  "Random",
                           "GetSkin", "Finish_Cheer", "Finish_Hole_01", "Cannon",  "Explode_01", "Splash"};
    for (int i = 0; i < Const::TOTAL_SFX; ++i) EXPECT_EQ(AudioManager::SBSFX(i), names[i]) << i;
    // Covers both sides of the range: -1 lies just below it and 13 is the first index past the
    // thirteen names.
    for (int outside : {-1, 13, 100}) EXPECT_EQ(AudioManager::SBSFX(outside), "") << outside;
}

TEST(AudioManager, PreloadWithoutOneClipLoadsTheOthers) {
    TempFolder store;
    FillStore(store.Path(), {"Splash"});
    CoreTestWorld world(store.Path());
    AudioManager& audio = PlaceAudio(world);
    ASSERT_TRUE(world.RunToEnd(audio.Preload()));
    // A clip that fails to load leaves a null in its own slot; were it dropped instead, each later
    // effect would play its neighbour's clip.
    ASSERT_EQ(audio.SFXClip.size(), 13u);
    for (int i = 0; i < Const::TOTAL_SFX; ++i)
        EXPECT_EQ(audio.SFXClip[i] != nullptr, i != static_cast<int>(SFX::SPLASH)) << AudioManager::SBSFX(i);
    ASSERT_TRUE(audio.audioSourceSFX && audio.audioSourceBGM);
    // Effects and music need separate sources, or a playing shot would count as music in the
    // checks below.
    EXPECT_NE(audio.audioSourceSFX.Get(), static_cast<engine::AudioSource*>(audio.audioSourceBGM.Get()));

    // The missing clip goes first: after a shot the source would be playing anyway and its silence
    // could not be seen.
    audio.PlaySFX(SFX::SPLASH);
    EXPECT_FALSE(audio.audioSourceSFX->IsPlaying()) << "the missing clip is silent";
    audio.PlaySFX(SFX::SHOOT);
    audio.PlaySFX(SFX::SHOOT);
    EXPECT_TRUE(audio.audioSourceSFX->IsPlaying());
    EXPECT_FALSE(audio.audioSourceBGM->IsPlaying()) << "no music track in this store";
}

TEST(AudioManager, MuteSwitchesFlipTheSavedRecord) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    GameManager& game = world.PlaceGameManager();
    // Placed with its start-up off: one made on first use would reload the record mid-test.
    world.PlaceUIManager();
    AudioManager& audio = PlaceAudio(world);
    ASSERT_TRUE(world.RunToEnd(audio.Preload()));
    ASSERT_TRUE(world.Preload(game));
    // Started once, before the loop, so the IsPlaying check in each round shows that muting
    // neither stops nor pauses the track.
    audio.PlayBGM(BGM{0});
    struct Case {
        bool mute;
        bool savedOn;
    };
    // Off, on and off again, so the switch is seen moving in both directions. The two flags are
    // opposites because the manager is told to mute while the record keeps whether the sound is
    // on.
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, false}}) {
        audio.MuteSound(c.mute);
        EXPECT_EQ(game.Sound(), c.savedOn);
        // Sound() gives the running game's view, while Load() makes a fresh record from the store;
        // both must agree straight after the call.
        EXPECT_EQ(UserData::Load().sound, c.savedOn) << "stored at once";
        EXPECT_EQ(audio.audioSourceSFX->mute, c.mute);
        audio.MuteBGM(c.mute);
        EXPECT_EQ(UserData::Load().BGM, c.savedOn);
        EXPECT_EQ(audio.audioSourceBGM->mute, c.mute);
        EXPECT_TRUE(audio.audioSourceBGM->IsPlaying()) << "the sea loops on, muted or not";
    }
}

// The music switch saved off keeps the sea silent from the first frame it plays: the preload mutes
// the source before anything plays on it.
TEST(AudioManager, MusicSavedOffStartsMuted) {
    for (bool savedOn : {true, false}) {
        TempFolder data;
        {
            // The inner scope ends this world before the next one opens the same folder, so the
            // setting can reach the second world only through what was saved.
            CoreTestWorld first(SALVO_SOURCE_ASSETS, data.Path().string());
            UserData record;
            record.BGM = savedOn;
            record.Save();
        }
        CoreTestWorld world(SALVO_SOURCE_ASSETS, data.Path().string());
        AudioManager& audio = PlaceAudio(world);
        ASSERT_TRUE(world.RunToEnd(audio.Preload()));
        ASSERT_TRUE(audio.BGMClip[0]) << "Audio/BGM/Sea loads";
        EXPECT_FALSE(audio.audioSourceBGM->IsPlaying()) << "the sea waits for the menu";
        EXPECT_EQ(audio.audioSourceBGM->mute, !savedOn) << "saved " << savedOn;
        audio.PlayBGM(BGM{0});
        EXPECT_TRUE(audio.audioSourceBGM->IsPlaying());
        EXPECT_TRUE(audio.audioSourceBGM->loop);
        EXPECT_EQ(audio.audioSourceBGM->clip, audio.BGMClip[0]);
        // Checked again after PlayBGM, since starting a track must not undo the mute that the
        // preload applied.
        EXPECT_EQ(audio.audioSourceBGM->mute, !savedOn) << "saved " << savedOn;
    }
}

// Music that arrives after the start-up (the browser's later download): the preload does not wait for
// it, the menu's request is kept, and the sea starts the moment it is here, with no warning meanwhile.
TEST(AudioManager, MusicStillOnItsWayPlaysWhenItArrives) {
    CoreTestWorld world(SALVO_SOURCE_ASSETS);
    world.Resources().HoldUntilArrived({"Audio/BGM"});
    AudioManager& audio = PlaceAudio(world);
    engine::LogCapture log;
    ASSERT_TRUE(world.RunToEnd(audio.Preload()));
    EXPECT_FALSE(audio.BGMClip[0]) << "not here yet";
    ASSERT_TRUE(audio.SFXClip[static_cast<int>(SFX::SHOOT)]) << "the effects are not held";
    audio.PlayBGM(BGM{0});
    world.Frames(30);
    EXPECT_FALSE(audio.audioSourceBGM->IsPlaying());
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0) << log.All();

    world.Resources().Arrived();
    world.RunUntil([&] { return audio.BGMClip[0] != nullptr; });
    ASSERT_TRUE(audio.BGMClip[0]);
    EXPECT_TRUE(audio.audioSourceBGM->IsPlaying()) << "asked for before it came";
    EXPECT_TRUE(audio.audioSourceBGM->loop);
    EXPECT_EQ(audio.audioSourceBGM->clip, audio.BGMClip[0]);
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 0) << log.All();
}

// The real start-up: silence under the loading screen, the sea from the frame the main menu first
// shows, looping, muted all along when saved off.
TEST(AudioManager, SeaStartsWhenTheMenuFirstShows) {
    for (bool savedOn : {true, false}) {
        SCOPED_TRACE(savedOn ? "music saved on" : "music saved off");
        coretest::TempFolder data;
        {
            CoreTestWorld first(SALVO_SOURCE_ASSETS, data.Path().string());
            UserData record;
            record.BGM = savedOn;
            record.Save();
        }
        screentest::ScreenTestWorld screens({}, data.Path().string());
        UIManager& ui = screens.Screens();
        AudioManager& audio = screens.Audio();
        // Both flags latch over the whole start-up: one bad frame spoils them, even if the state
        // is right again when the menu shows.
        bool playedEarly = false, mutedAsSaved = true;
        screens.World().RunUntil([&] {
            // Read before the source is looked at, so music starting in the very frame the menu
            // appears is not counted as early.
            const bool menu = ui.mainMenu && ui.mainMenu->ActiveSelf();
            if (audio.audioSourceBGM) {
                playedEarly = playedEarly || (!menu && audio.audioSourceBGM->IsPlaying());
                // Whenever it plays, it plays muted if saved off.
                if (audio.audioSourceBGM->IsPlaying())
                    mutedAsSaved = mutedAsSaved && audio.audioSourceBGM->mute == !savedOn;
            }
            return menu;
        });
        // The wait above also ends when its frame limit runs out, so the menu is checked here
        // before the flags are trusted to mean anything.
        ASSERT_TRUE(ui.mainMenu && ui.mainMenu->ActiveSelf());
        EXPECT_FALSE(playedEarly) << "music under the loading screen";
        EXPECT_TRUE(mutedAsSaved);
        ASSERT_TRUE(audio.audioSourceBGM);
        EXPECT_TRUE(audio.audioSourceBGM->IsPlaying());
        EXPECT_TRUE(audio.audioSourceBGM->loop);
        ASSERT_TRUE(audio.BGMClip[0]);
        EXPECT_EQ(audio.audioSourceBGM->clip, audio.BGMClip[0]);
        EXPECT_EQ(audio.audioSourceBGM->mute, !savedOn);
    }
}

TEST(Haptics, DisabledSilencesEveryRequest) {
    CoreTestWorld world;
    engine::Vibration& device = engine::Device::Instance().vibration;
    struct Case {
        bool enabled;
        bool passedOn;
    };
    // Enabled comes last, which also leaves the process-wide switch on for tests that run later.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        Haptics::SetEnabled(c.enabled);
        // The device is shared by the whole process, so earlier requests are dropped to make the
        // count of four exact.
        device.ClearRecord();
        for (int ms : {Haptics::PRESS_MS, Haptics::UNLOCK_MS, 1, 500}) Haptics::Vibrate(ms);
        // A disabled request is still recorded and only flagged as suppressed, so four entries are
        // expected in both cases.
        ASSERT_EQ(device.RecentRequests().size(), 4u);
        for (const engine::VibrationRequest& r : device.RecentRequests())
            EXPECT_EQ(r.suppressed, !c.passedOn) << r.milliseconds << " ms, enabled " << c.enabled;
        EXPECT_EQ(Haptics::IsEnabled(), c.enabled);
    }
}

// A shot played through SDL's disk driver reaches the mix: a loud, low boom that does not clip.
TEST(AudioManager, ShotIsAudibleInTheDiskOutput) {
    // The process id keeps test processes running side by side from writing to the same file.
    const auto file =
        std::filesystem::temp_directory_path() / ("salvo-hud-shot-" + std::to_string(::getpid()) + ".raw");
    // SDL reads these variables while the device opens, so they are set before Open. They are
    // cleared before the assertion, so a failed open cannot leave later tests on the disk driver.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    engine::AudioDevice& device = engine::AudioDevice::Default();
    const bool opened = device.Open({.frequency = 44100, .outputChannels = 2, .bufferFrames = 512});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    ASSERT_TRUE(opened);
    std::vector<std::int16_t> samples;
    {
        CoreTestWorld world(SALVO_SOURCE_ASSETS);
        AudioManager& audio = PlaceAudio(world);
        ASSERT_TRUE(world.RunToEnd(audio.Preload()));
        // Keeps music out of the mix, so the peak measured below belongs to the shot.
        audio.audioSourceBGM->SetMute(true);
        // The disk driver writes faster than real time from the moment the device opens: on a busy
        // machine the preload alone may outlast two seconds of output, so the wait counts from the
        // output written when the shot starts.
        auto written = [&] {
            // Opening at the end makes the read position equal the file size; a file that does not
            // exist yet counts as 0 bytes.
            std::ifstream in(file, std::ios::binary | std::ios::ate);
            return in ? static_cast<std::streamoff>(in.tellg()) : std::streamoff(0);
        };
        const std::streamoff atTheShot = written();
        audio.PlaySFX(SFX::SHOOT);
        // Wait for the output to have moved well past the shot, not for a time (the count of polls
        // only ends a run whose output stalls).
        auto pastTheShot = [&] { return written() > atTheShot + 44100 * 4 * 2; };
        // The distance is 44100 frames of 4 bytes (two 16-bit channels) times 2, so 352800 bytes
        // or two seconds of output. The poll limit comes to at least two minutes.
        for (int i = 0; i < 120000 && !pastTheShot(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(pastTheShot());
        // Closed before the file is read, so the driver is no longer writing while the samples are
        // copied.
        device.Close();
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        samples.resize(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    std::filesystem::remove(file);
    int peak = 0;
    std::size_t loud = 0;
    for (std::int16_t s : samples) {
        // Widened to int first, because the magnitude of -32768 does not fit in 16 bits. A sample
        // at either end of the range gives at least 32767 and fails the clipping check.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        if (std::abs(static_cast<int>(s)) > 3000) ++loud;
    }
    EXPECT_GT(peak, 8000) << "the boom is loud";
    EXPECT_LT(peak, 32767) << "and does not clip";
    // Left and right samples are counted separately: 4410 loud ones are 2205 frames, or 50 ms,
    // when both channels are loud together.
    EXPECT_GT(loud, 44100u / 10) << "for a good part of its length";
}

}  // namespace
