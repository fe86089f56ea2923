/*
 * Makes sine tones, sends SDL's output to a file and measures what arrives there. A test sets the
 * disk driver through ScopedEnvironment before the output is opened, plays sounds while a MixTap
 * counts the mixed frames, and then loads the file as a DiskCapture. The tap's counters belong to
 * the whole file and are reset by each new tap, so one tap at a time can be in use. WaitUntil lets
 * the test's thread follow the audio thread by polling.
 */
#include "engine/audio/AudioTestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavEncoder.h"

namespace audiotest {
namespace {

constexpr int SOUNDING = 64;  // a sample louder than this (of 32767) counts as sound

// Written on the audio thread and read by the test's thread, hence atomic.
std::atomic<std::int64_t> tapFrames{0};
std::atomic<std::int64_t> tapSoundingFrames{0};

// Called by the mixer with each finished buffer. A frame is two 16-bit samples, 4 bytes, so 4096
// bytes are 1024 frames. One loud channel is enough for the frame to count as sounding.
void CountMix(void*, Uint8* stream, int length) {
    const auto* pcm = reinterpret_cast<const std::int16_t*>(stream);
    const int frames = length / 4;
    std::int64_t sounding = 0;
    for (int f = 0; f < frames; ++f)
        if (std::abs(pcm[2 * f]) > SOUNDING || std::abs(pcm[2 * f + 1]) > SOUNDING) ++sounding;
    // The sounding count goes first: a reader that sees the new frame total then also sees the
    // sound in those frames.
    tapSoundingFrames += sounding;
    tapFrames += frames;
}

}  // namespace

std::string ToneWav(float hertz, float seconds, int sampleRate, int channels, float amplitude) {
    // Rounded, not cut off, so a product just under a whole number loses no frame: 0.5 s at 22050
    // Hz gives 11025.
    const auto frames = static_cast<int>(std::lround(seconds * sampleRate));
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int f = 0; f < frames; ++f) {
        const float value = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hertz * f / sampleRate);
        for (int c = 0; c < channels; ++c) samples.push_back(value);
    }
    return engine::WavEncoder::Encode(samples, sampleRate, channels);
}

std::shared_ptr<const engine::AudioClip> ToneClip(float hertz, float seconds) {
    return engine::AudioClip::FromBytes(ToneWav(hertz, seconds), "Tone" + std::to_string(static_cast<int>(hertz)));
}

std::string ReadFile(const std::filesystem::path& file) {
    // Binary, so no byte is translated on the way. A file that can't be opened reads as an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScopedEnvironment::~ScopedEnvironment() {
    // Backwards, for names set more than once: after X goes from "a" to "b" to "c", the saved
    // values are "a" and "b", and undoing "b" first leaves "a" at the end.
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            unsetenv(it->first.c_str());
    }
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // Copied before setenv, which may invalidate the pointer from getenv. A variable that was not
    // set is kept as nullopt, so it is removed again and not left empty.
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
}

std::filesystem::path UseDiskOutput(ScopedEnvironment& environment) {
    // Null outside a running test, so this can be called only from within one. The process id in
    // the name keeps test processes running side by side apart.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("salvo-audio-" + std::to_string(getpid()) + "-" + test->test_suite_name() + "-" + test->name() + ".raw");
    environment.Set("SDL_AUDIODRIVER", "disk");
    environment.Set("SDL_DISKAUDIOFILE", file.string());
    environment.Set("SDL_DISKAUDIODELAY", "1");
    return file;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

DiskCapture DiskCapture::Read(const std::filesystem::path& file) {
    const std::string bytes = ReadFile(file);
    // Two bytes a sample; an odd last byte is dropped. The copy takes the samples in the machine's
    // own byte order.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return DiskCapture(std::move(samples));
}

// Does no range check: callers must pass a frame from 0 to Frames() - 1.
bool DiskCapture::Sounds(std::int64_t frame) const {
    return std::abs(samples[2 * frame]) > SOUNDING || std::abs(samples[2 * frame + 1]) > SOUNDING;
}

std::int64_t DiskCapture::SoundingFrames(std::int64_t begin, std::int64_t end) const {
    std::int64_t sounding = 0;
    // The window is cut to the capture, so a begin below 0 or an end past the last frame is
    // allowed, and an empty window counts 0.
    for (std::int64_t f = std::max<std::int64_t>(begin, 0); f < std::min(end, Frames()); ++f)
        if (Sounds(f)) ++sounding;
    return sounding;
}

std::int64_t DiskCapture::TrailingSilentFrames() const {
    // Counts back from the last frame. The bound is tested first, so a capture with no sound at
    // all returns Frames() without reading before its start.
    std::int64_t silent = 0;
    while (silent < Frames() && !Sounds(Frames() - 1 - silent)) ++silent;
    return silent;
}

// Goertzel's single-bin transform; the amplitude of a pure tone comes out as its peak value.
double DiskCapture::ToneLevel(double hertz, std::int64_t begin, std::int64_t count, int sampleRate) const {
    begin = std::max<std::int64_t>(begin, 0);
    count = std::min(count, Frames() - begin);
    // A window that starts past the end has a negative count by now; returning here also avoids
    // dividing by zero below.
    if (count <= 0) return 0.0;
    const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hertz / sampleRate);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (std::int64_t f = begin; f < begin + count; ++f) {
        const double current = samples[2 * f] / 32768.0 + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    // A tone of amplitude A over N frames gives a magnitude of about A * N / 2, so 2 / N brings
    // back A: 0.5 over 1000 frames gives 250, and 2 * 250 / 1000 = 0.5. Rounding can push the
    // power just below zero, which the square root must not see.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(count);
}

// The mixer keeps its device id to itself; an open output is the only device a test opens, and SDL
// numbers opened devices from 2.
HeldMix::HeldMix() {
    // An id with no open device reports SDL_AUDIO_STOPPED, so the first id with another status is
    // the output.
    for (SDL_AudioDeviceID id = 2; id < 64 && device == 0; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device = id;
    EXPECT_NE(device, 0u) << "no open audio output to hold";
    // While the lock is held SDL doesn't run the mixer's callback. The destructor unlocks only if
    // a device was found here.
    if (device != 0) SDL_LockAudioDevice(device);
}

HeldMix::~HeldMix() {
    if (device != 0) SDL_UnlockAudioDevice(device);
}

MixTap::MixTap() {
    // Zeroed before the callback is hooked in, so no frame that it counts is lost to the reset.
    tapFrames = 0;
    tapSoundingFrames = 0;
    Mix_SetPostMix(CountMix, nullptr);
}

MixTap::~MixTap() { Mix_SetPostMix(nullptr, nullptr); }

std::int64_t MixTap::Frames() const { return tapFrames; }

std::int64_t MixTap::SoundingFrames() const { return tapSoundingFrames; }

bool MixTap::WaitForFrames(std::int64_t frames) const {
    return WaitUntil([frames] { return tapFrames >= frames; });
}

bool MixTap::WaitForSound(std::int64_t frames) const {
    return WaitUntil([frames] { return tapSoundingFrames >= frames; });
}

}  // namespace audiotest
