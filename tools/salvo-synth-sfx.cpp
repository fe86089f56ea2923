// Synthesises the game's sound effects as WAV files (22050 Hz, mono, 16-bit): noise bursts shaped
// by envelopes and filters for the guns, hits and water, tone blips and arpeggios for the UI. The
// output is the same byte for byte on every run, so regenerating the clips changes nothing unless
// this file did.
//
//   salvo-synth-sfx [--out DIR]     (default: the source tree's assets/Audio/SFX)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/WavEncoder.h"

namespace {

constexpr int RATE = 22050;
constexpr float PEAK = 0.8f;  // head-room left for overlapping effects
constexpr float TWO_PI = 2.0f * std::numbers::pi_v<float>;

using Sound = std::vector<float>;

enum class Wave { SINE, SQUARE, TRIANGLE };

// xorshift32: fixed seed, so the noise and the files are reproducible.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

// Smooths a signal: higher cut-off keeps more of the highs.
class LowPass {
public:
    explicit LowPass(float cutoffHz) : alpha(1.0f - std::exp(-TWO_PI * cutoffHz / RATE)) {}
    float Next(float in) { return value += alpha * (in - value); }
    void SetCutoff(float cutoffHz) { alpha = 1.0f - std::exp(-TWO_PI * cutoffHz / RATE); }

private:
    float alpha;
    float value = 0.0f;
};

int Frames(float seconds) { return static_cast<int>(std::lround(seconds * RATE)); }

float Oscillator(Wave wave, float phase) {
    const float cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::SINE:
            return std::sin(TWO_PI * cycle);
        case Wave::SQUARE:
            return cycle < 0.5f ? 0.6f : -0.6f;  // quieter: squares sound louder
        case Wave::TRIANGLE:
            return 4.0f * std::abs(cycle - 0.5f) - 1.0f;
    }
    return 0.0f;
}

// A fast attack, then an exponential fall with time constant `decay` seconds.
float Envelope(float t, float attack, float decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void AddAt(Sound& sound, float atSeconds, const Sound& part) {
    const std::size_t start = static_cast<std::size_t>(Frames(atSeconds));
    if (sound.size() < start + part.size()) sound.resize(start + part.size(), 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) sound[start + i] += part[i];
}

// A tone gliding from `fromHz` to `toHz` over its length.
Sound Tone(float fromHz, float toHz, float seconds, Wave wave, float attack, float decay) {
    Sound out(static_cast<std::size_t>(Frames(seconds)));
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        phase += (fromHz + (toHz - fromHz) * t / seconds) / RATE;
        out[i] = Oscillator(wave, phase) * Envelope(t, attack, decay);
    }
    return out;
}

Sound Blip(float hz, float seconds, Wave wave = Wave::SINE) { return Tone(hz, hz, seconds, wave, 0.004f, seconds / 3); }

// Filtered noise; the cut-off falls from `fromHz` to `toHz` as the burst dies, like a real blast.
Sound NoiseBurst(float seconds, float fromHz, float toHz, float attack, float decay, std::uint32_t seed) {
    Noise noise(seed);
    LowPass filter(fromHz);
    Sound out(static_cast<std::size_t>(Frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        filter.SetCutoff(fromHz + (toHz - fromHz) * t / seconds);
        out[i] = filter.Next(noise.Next()) * Envelope(t, attack, decay);
    }
    return out;
}

// Noise with its lows taken out: hiss, spray.
Sound Hiss(float seconds, float lowCutHz, float attack, float decay, std::uint32_t seed) {
    Noise noise(seed);
    LowPass lows(lowCutHz);
    Sound out(static_cast<std::size_t>(Frames(seconds)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float n = noise.Next();
        out[i] = (n - lows.Next(n)) * Envelope(t, attack, decay);
    }
    return out;
}

Sound Arpeggio(const std::vector<float>& notes, float step, float lastHold, Wave wave) {
    Sound out;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const bool last = i + 1 == notes.size();
        const float length = last ? lastHold : step * 1.5f;
        AddAt(out, step * static_cast<float>(i), Tone(notes[i], notes[i], length, wave, 0.005f, length / 2.5f));
    }
    return out;
}

// Ends every sound at the same peak and fades the last 5 ms so no clip ends on a click.
Sound Finish(Sound sound) {
    float peak = 0.0f;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    const float gain = peak > 0.0f ? PEAK / peak : 0.0f;
    const std::size_t fade = std::min<std::size_t>(sound.size(), static_cast<std::size_t>(Frames(0.005f)));
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const std::size_t fromEnd = sound.size() - i;
        const float tail = fromEnd < fade ? static_cast<float>(fromEnd) / fade : 1.0f;
        sound[i] *= gain * tail;
    }
    return sound;
}

Sound Accept() {
    Sound out;
    AddAt(out, 0.0f, Blip(880.0f, 0.06f, Wave::TRIANGLE));
    AddAt(out, 0.05f, Blip(1320.0f, 0.09f, Wave::TRIANGLE));
    return out;
}

Sound Buy() {
    Sound out;
    AddAt(out, 0.0f, Blip(1046.5f, 0.05f, Wave::SQUARE));
    AddAt(out, 0.06f, Blip(1568.0f, 0.05f, Wave::SQUARE));
    AddAt(out, 0.12f, Tone(2093.0f, 2093.0f, 0.3f, Wave::SINE, 0.003f, 0.1f));
    AddAt(out, 0.12f, Hiss(0.05f, 3000.0f, 0.001f, 0.01f, 11));
    return out;
}

Sound Coin() {
    Sound out;
    AddAt(out, 0.0f, Tone(987.8f, 987.8f, 0.07f, Wave::SQUARE, 0.002f, 0.2f));
    AddAt(out, 0.07f, Tone(1318.5f, 1318.5f, 0.3f, Wave::SQUARE, 0.002f, 0.09f));
    return out;
}

Sound Decline() {
    Sound out;
    AddAt(out, 0.0f, Blip(440.0f, 0.09f, Wave::TRIANGLE));
    AddAt(out, 0.08f, Tone(330.0f, 300.0f, 0.14f, Wave::TRIANGLE, 0.004f, 0.05f));
    return out;
}

Sound Win() { return Arpeggio({523.3f, 659.3f, 784.0f, 1046.5f}, 0.12f, 0.5f, Wave::TRIANGLE); }

Sound Lose() {
    Sound out = Arpeggio({392.0f, 370.0f, 349.2f}, 0.25f, 0.35f, Wave::TRIANGLE);
    Sound last = Tone(329.6f, 311.1f, 0.7f, Wave::TRIANGLE, 0.01f, 0.35f);
    for (std::size_t i = 0; i < last.size(); ++i) last[i] *= 0.8f + 0.2f * std::sin(TWO_PI * 6.0f * i / RATE);
    AddAt(out, 0.75f, last);
    return out;
}

Sound Random() {
    Sound out = Blip(1500.0f, 0.04f, Wave::SQUARE);
    AddAt(out, 0.0f, Hiss(0.01f, 4000.0f, 0.0005f, 0.003f, 23));
    return out;
}

Sound GetSkin() {
    Sound out = Arpeggio({1046.5f, 1318.5f, 1568.0f, 2093.0f}, 0.06f, 0.6f, Wave::SINE);
    Sound shimmer = Hiss(0.6f, 5000.0f, 0.05f, 0.2f, 37);
    for (float& s : shimmer) s *= 0.15f;
    AddAt(out, 0.18f, shimmer);
    return out;
}

// A crowd: a swell of mid-band noise, many voices' worth of slow wobble on top.
Sound FinishCheer() {
    Sound crowd = NoiseBurst(1.6f, 1800.0f, 1200.0f, 0.25f, 0.6f, 41);
    Sound air = Hiss(1.6f, 600.0f, 0.25f, 0.6f, 43);
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float wobble = 0.75f + 0.25f * std::sin(TWO_PI * 3.3f * t) * std::sin(TWO_PI * 0.7f * t);
        crowd[i] = (crowd[i] + 0.4f * air[i]) * wobble;
    }
    AddAt(crowd, 0.15f, Tone(700.0f, 1100.0f, 0.4f, Wave::SINE, 0.05f, 0.15f));
    return crowd;
}

Sound FinishHole() {
    Sound out = Tone(320.0f, 110.0f, 0.25f, Wave::SINE, 0.002f, 0.08f);
    AddAt(out, 0.0f, Hiss(0.02f, 2000.0f, 0.0005f, 0.005f, 53));
    return out;
}

// A gun: a sharp, bright crack over a low thump that sags in pitch.
Sound Cannon() {
    Sound out = NoiseBurst(0.7f, 5000.0f, 300.0f, 0.002f, 0.12f, 61);
    AddAt(out, 0.0f, Tone(90.0f, 40.0f, 0.5f, Wave::SINE, 0.003f, 0.15f));
    return out;
}

Sound Explode() {
    Sound out = NoiseBurst(1.2f, 3000.0f, 150.0f, 0.005f, 0.3f, 71);
    AddAt(out, 0.0f, Tone(70.0f, 30.0f, 0.9f, Wave::SINE, 0.005f, 0.3f));
    Sound crackle = Hiss(0.5f, 2500.0f, 0.01f, 0.15f, 73);
    Noise gate(79);
    for (float& s : crackle) s *= gate.Next() > 0.7f ? 1.0f : 0.1f;
    AddAt(out, 0.05f, crackle);
    return out;
}

// Water: a hiss thrown up and falling back, with bubbles wobbling through it.
Sound Splash() {
    Sound out = Hiss(0.8f, 900.0f, 0.02f, 0.22f, 83);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] *= 0.7f + 0.3f * std::sin(TWO_PI * (23.0f + 9.0f * std::sin(TWO_PI * 2.0f * i / RATE)) * i / RATE);
    AddAt(out, 0.0f, NoiseBurst(0.3f, 600.0f, 200.0f, 0.005f, 0.08f, 89));
    return out;
}

struct Effect {
    const char* clipName;  // the file the game loads from Audio/SFX/
    std::function<Sound()> make;
};

const std::vector<Effect>& Effects() {
    static const std::vector<Effect> effects = {
        {"Accept", Accept},
        {"BuyButton", Buy},
        {"Coin", Coin},
        {"Decline", Decline},
        {"Win", Win},
        {"Lose", Lose},
        {"Random", Random},
        {"GetSkin", GetSkin},
        {"Finish_Cheer", FinishCheer},
        {"Finish_Hole_01", FinishHole},
        {"Cannon", Cannon},
        {"Explode_01", Explode},
        {"Splash", Splash},
    };
    return effects;
}

bool WriteClip(const std::filesystem::path& folder, const Effect& effect) {
    const Sound sound = Finish(effect.make());
    const std::string bytes = engine::WavEncoder::Encode(sound, RATE, 1);
    const std::filesystem::path file = folder / (std::string(effect.clipName) + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "salvo-synth-sfx: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%-16s %.2f s  %s\n", effect.clipName, static_cast<double>(sound.size()) / RATE, file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound effects as WAV files."};
    std::string out = std::string(SALVO_SOURCE_ASSETS) + "/Audio/SFX";
    app.add_option("--out", out, "folder to write the clips into")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "salvo-synth-sfx: cannot create %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const Effect& effect : Effects()) ok = WriteClip(out, effect) && ok;
    return ok ? 0 : 1;
}
