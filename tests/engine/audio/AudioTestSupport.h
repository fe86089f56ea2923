#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
}

namespace audiotest {

// A sine tone as WAV bytes and as a clip.
std::string ToneWav(float hertz, float seconds, int sampleRate = 22050, int channels = 1, float amplitude = 0.5f);
std::shared_ptr<const engine::AudioClip> ToneClip(float hertz, float seconds);
std::string ReadFile(const std::filesystem::path& file);

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// SDL's disk driver writing to a file unique to the running test, about ten times faster than real
// time. Returns the file.
std::filesystem::path UseDiskOutput(ScopedEnvironment& environment);

// Polls until `done` holds. Waits on the audio thread's progress, never measures speed: `limit` only
// ends a test that would otherwise hang, so it is far beyond what a loaded machine needs.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::minutes(2));

// Holds the open output's mixer for its lifetime, so voices started meanwhile begin in the same
// mixed buffer: the disk driver runs faster than real time, so two plays that a busy machine puts
// a few milliseconds apart would otherwise land hundreds of milliseconds apart in the output.
class HeldMix {
public:
    HeldMix();  // the mixer must be open
    ~HeldMix();
    HeldMix(const HeldMix&) = delete;
    HeldMix& operator=(const HeldMix&) = delete;

private:
    unsigned device = 0;
};

// What the SDL disk driver wrote: signed 16-bit stereo frames.
class DiskCapture {
public:
    explicit DiskCapture(std::vector<std::int16_t> samples) : samples(std::move(samples)) {}
    static DiskCapture Read(const std::filesystem::path& file);

    std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
    std::int64_t SoundingFrames(std::int64_t begin, std::int64_t end) const;
    std::int64_t SoundingFrames() const { return SoundingFrames(0, Frames()); }
    std::int64_t TrailingSilentFrames() const;
    // The amplitude (0..1 of full scale) of a tone at `hertz` in the left channel over a window.
    double ToneLevel(double hertz, std::int64_t begin, std::int64_t count, int sampleRate) const;

private:
    bool Sounds(std::int64_t frame) const;
    std::vector<std::int16_t> samples;
};

// Counts the frames the mixer hands to the driver, as they are mixed: lets a test wait for the
// output to move on and place an instant (a mute, a stop) in the captured file.
class MixTap {
public:
    MixTap();  // the mixer must be open
    ~MixTap();
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    std::int64_t Frames() const;
    std::int64_t SoundingFrames() const;
    bool WaitForFrames(std::int64_t frames) const;
    bool WaitForSound(std::int64_t frames = 1) const;
};

}  // namespace audiotest
