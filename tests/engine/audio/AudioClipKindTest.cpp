/*
 * Loads audio clips by path through a ResourceStore: at once, asynchronously, from damaged or
 * missing files, and with the AudioDevice open or closed. The fixture fills a fresh temporary
 * directory with good and damaged clips, and Store() then builds a store over it and registers the
 * clip kind with the fixture's device. The device's state at load time matters: the same scrambled
 * Ogg file is refused while the device is open and accepted while it is closed.
 */
#include "engine/audio/AudioClipKind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AudioClipKindTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        root = fs::temp_directory_path() / ("salvo-audio-kind-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root / "Audio/SFX");
        Write("Audio/SFX/Coin.wav", audiotest::ToneWav(880.0f, 0.3f));
        Write("Audio/SFX/Broken.wav", "RIFF but nothing else");
        std::string ogg = audiotest::ReadFile(SALVO_TEST_DATA "/audio/Tone660.ogg");
        Write("Audio/SFX/Cheer.ogg", ogg);
        // Overwrites bytes 200 to 2999 with a fixed pattern, so each run damages the file alike: i
        // = 200 gives 7400, whose low byte is 232. The first 200 bytes stay, so the file still
        // passes for Ogg Vorbis until something decodes it.
        for (std::size_t i = 200; i < 3000; ++i) ogg[i] = static_cast<char>(i * 37);
        Write("Audio/SFX/Scrambled.ogg", ogg);
    }
    void TearDown() override {
        store.reset();
        std::error_code error;
        // The error_code overload reports a failed removal instead of throwing out of TearDown.
        fs::remove_all(root, error);
    }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
    ResourceStore& Store() {
        // A second call in one test destroys the earlier store, and references to it dangle.
        store = std::make_unique<ResourceStore>(root);
        EXPECT_TRUE(RegisterAudioClipKind(*store, device));
        return *store;
    }

    fs::path root;
    AudioDevice device;
    // Declared after the device, so it is destroyed before the device its clip kind was registered
    // with.
    std::unique_ptr<ResourceStore> store;
};

TEST_F(AudioClipKindTest, LoadsWavThenOggByPath) {
    ResourceStore& clips = Store();
    std::shared_ptr<const AudioClip> coin = clips.Load<AudioClip>("Audio/SFX/Coin");
    std::shared_ptr<const AudioClip> cheer = clips.Load<AudioClip>("Audio/SFX/Cheer");
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(cheer, nullptr);
    EXPECT_NEAR(coin->Length(), 0.3f, 0.001f);
    EXPECT_NEAR(cheer->Length(), 0.25f, 0.001f);
    EXPECT_EQ(coin->Name(), "Audio/SFX/Coin");
}

TEST_F(AudioClipKindTest, AsynchronousLoadCompletesWithTheClip) {
    ResourceStore& clips = Store();
    LoadRequestPtr<AudioClip> request = clips.LoadAsync<AudioClip>("Audio/SFX/Coin");
    // No frame loop runs here, so each poll pumps the store before asking whether the request is
    // done.
    ASSERT_TRUE(audiotest::WaitUntil([&] {
        clips.Pump();
        return request->IsDone();
    }));
    ASSERT_NE(request->Asset(), nullptr);
    EXPECT_NEAR(request->Asset()->Length(), 0.3f, 0.001f);
}

TEST_F(AudioClipKindTest, BrokenOrMissingClipIsOneWarningAndNothing) {
    ResourceStore& clips = Store();
    // Broken.wav exists but holds no usable WAV data; Splash was never written.
    for (const char* path : {"Audio/SFX/Broken", "Audio/SFX/Splash"}) {
        LogCapture log;
        EXPECT_EQ(clips.Load<AudioClip>(path), nullptr);
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::WARNING, path), 1) << log.All();
    }
}

TEST_F(AudioClipKindTest, OpenDeviceRefusesWhatItCannotDecodeAtLoad) {
    audiotest::ScopedEnvironment environment;
    const fs::path output = audiotest::UseDiskOutput(environment);
    ASSERT_TRUE(device.Open());
    ResourceStore& clips = Store();
    LogCapture log;
    EXPECT_EQ(clips.Load<AudioClip>("Audio/SFX/Scrambled"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "Audio/SFX/Scrambled"), 1) << log.All();
    // The same recording undamaged, which shows that the damage was refused and not the Ogg
    // format.
    EXPECT_NE(clips.Load<AudioClip>("Audio/SFX/Cheer"), nullptr);
    device.Close();
    fs::remove(output);
}

TEST_F(AudioClipKindTest, SilentDeviceAcceptsWhatItNeverDecodes) {
    EXPECT_NE(Store().Load<AudioClip>("Audio/SFX/Scrambled"), nullptr);
}

}  // namespace
}  // namespace engine
