// Synthesises the game's sound effects and its looping sea piece as WAV files (mono; the effects
// 16-bit at 22050 Hz, the 128 s piece 4-bit IMA ADPCM at 16000 Hz, made at 22050 Hz and resampled): noise bursts shaped
// by envelopes and filters for the guns, hits and water, tone blips and arpeggios for the UI, and for the sea surf and
// wind under eight sections of a slow chord theme, its variations and a bridge. Every effect is brought to one loudness
// (the loudest 50 ms, not the peak: a click and a blast must sound equally strong) and never beyond the peak limit. The
// output is the same byte for byte on every run, so regenerating the clips changes nothing unless this file did.
//
//   salvo-synth-sfx [--out DIR] [--bgm-out DIR]
//       (defaults: the source tree's assets/Audio/SFX and assets/Audio/BGM)
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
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
// The sea piece ships at a lower rate: surf, pads and notes under 2 kHz lose nothing a phone's
// speaker plays, and the browser's download of it is 27 % smaller.
constexpr int MUSIC_RATE = 16000;
constexpr float PEAK = 0.89f;  // -1 dBFS: never at full scale, so no clip ever clips
// RMS of the loudest 50 ms of every effect: one loudness for all of them.
constexpr float EFFECT_LOUDNESS = 0.26f;
// The sea sits well under the effects (and its source plays it quieter still).
constexpr float MUSIC_LOUDNESS = 0.11f;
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

// The RMS of the loudest window of `seconds`: what the ear takes as the strength of a short sound.
float Loudness(const Sound& sound, float seconds) {
    const std::size_t window = static_cast<std::size_t>(Frames(seconds));
    double sum = 0.0;
    double loudest = 0.0;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        sum += static_cast<double>(sound[i]) * sound[i];
        if (i >= window) sum -= static_cast<double>(sound[i - window]) * sound[i - window];
        loudest = std::max(loudest, sum);
    }
    return static_cast<float>(std::sqrt(loudest / static_cast<double>(std::max<std::size_t>(window, 1))));
}

// Brings a sound to `loudness` (held under PEAK) and fades the last 5 ms so no clip ends on a click.
Sound Finish(Sound sound, float loudness = EFFECT_LOUDNESS) {
    float peak = 0.0f;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    const float level = Loudness(sound, 0.05f);
    const float gain = peak > 0.0f ? std::min(loudness / level, PEAK / peak) : 0.0f;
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

// Rising fanfare: the arpeggio climbs to the octave and lands on a held major chord.
Sound Win() {
    Sound out = Arpeggio({392.0f, 523.3f, 659.3f, 784.0f}, 0.11f, 0.2f, Wave::TRIANGLE);
    for (float hz : {523.3f, 659.3f, 784.0f, 1046.5f})
        AddAt(out, 0.44f, Tone(hz, hz, 0.9f, Wave::TRIANGLE, 0.01f, 0.45f));
    AddAt(out, 0.44f, Tone(1046.5f, 1046.5f, 0.9f, Wave::SQUARE, 0.01f, 0.3f));
    return out;
}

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

// Soft saturation: rounds the peaks and adds the grit of an overdriven blast.
void Drive(Sound& sound, float amount) {
    for (float& s : sound) s = std::tanh(s * amount) / std::tanh(amount);
}

// A naval gun: a deep boom that sags in pitch, a short crack of the muzzle on top, and a rumble
// rolling away over the water.
Sound Cannon() {
    Sound out = Tone(62.0f, 34.0f, 1.1f, Wave::SINE, 0.004f, 0.28f);
    Sound body = Tone(124.0f, 70.0f, 0.6f, Wave::SINE, 0.003f, 0.12f);
    for (float& s : body) s *= 0.5f;
    AddAt(out, 0.0f, body);
    Sound thump = NoiseBurst(0.9f, 900.0f, 90.0f, 0.003f, 0.22f, 61);
    for (float& s : thump) s *= 2.2f;
    AddAt(out, 0.0f, thump);
    Sound crack = NoiseBurst(0.08f, 6000.0f, 2000.0f, 0.0008f, 0.018f, 67);
    for (float& s : crack) s *= 0.6f;
    AddAt(out, 0.0f, crack);
    Sound roll = NoiseBurst(1.6f, 260.0f, 70.0f, 0.12f, 0.5f, 63);
    for (float& s : roll) s *= 1.6f;
    AddAt(out, 0.08f, roll);
    Drive(out, 1.8f);
    return out;
}

// A hit: a low blast driven hard for crunch, then crackling debris that thins out.
Sound Explode() {
    Sound out = NoiseBurst(1.2f, 3000.0f, 150.0f, 0.005f, 0.3f, 71);
    AddAt(out, 0.0f, Tone(70.0f, 30.0f, 0.9f, Wave::SINE, 0.005f, 0.3f));
    Drive(out, 3.0f);
    Sound crackle = Hiss(0.9f, 2500.0f, 0.01f, 0.25f, 73);
    Noise gate(79);
    for (std::size_t i = 0; i < crackle.size(); ++i) {
        const float density = 0.55f + 0.4f * static_cast<float>(i) / static_cast<float>(crackle.size());
        crackle[i] *= gate.Next() > density ? 1.2f : 0.05f;
    }
    AddAt(out, 0.04f, crackle);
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

// The sea piece: eight sections of 16 s (four bars of 4 s, one chord a bar) that loop as one
// 128 s piece: a calm opening, the theme, its variations, a bridge in other chords, a fuller
// return and a quiet close that leads back into the opening. Under it all the surf, which loops
// without a seam: every swell and gust repeats in whole cycles of the piece, and the noise of the
// piece's last second is blended into its first.
constexpr float BAR = 4.0f;
constexpr int BARS_PER_SECTION = 4;
constexpr float SECTION_SECONDS = BAR * BARS_PER_SECTION;

float LoopPhase(std::size_t frame, std::size_t loopFrames, float cyclesPerLoop) {
    return TWO_PI * cyclesPerLoop * static_cast<float>(frame) / static_cast<float>(loopFrames);
}

Sound Surf(std::size_t frames, std::size_t loopFrames) {
    // As many swells and gusts per 16 s as the sea always had, whole cycles of the piece.
    const float sections = static_cast<float>(loopFrames) / static_cast<float>(Frames(SECTION_SECONDS));
    Noise noise(97);
    LowPass body(420.0f);
    LowPass air(2500.0f);
    Sound out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const float n = noise.Next();
        const float wave = LoopPhase(i, loopFrames, 4.0f * sections);
        const float swell = 0.5f + 0.5f * std::sin(wave);
        const float crest = std::pow(0.5f + 0.5f * std::sin(wave - 0.6f), 6.0f);
        const float wind = 0.6f + 0.4f * std::sin(LoopPhase(i, loopFrames, sections)) *
                                      std::sin(LoopPhase(i, loopFrames, 3.0f * sections));
        const float rumble = body.Next(n) * (0.35f + 0.65f * swell);
        const float spray = (n - air.Next(n)) * 0.25f * crest;
        out[i] = 1.4f * rumble + spray + 0.03f * wind * (n - body.Next(n));
    }
    return out;
}

using Chord = std::array<float, 3>;
const Chord AM = {110.0f, 130.8f, 164.8f}, F = {87.3f, 130.8f, 174.6f}, C = {130.8f, 164.8f, 196.0f},
            G = {98.0f, 123.5f, 146.8f}, EM = {82.4f, 98.0f, 123.5f}, DM = {73.4f, 87.3f, 110.0f},
            BB = {116.5f, 146.8f, 174.6f}, E = {82.4f, 103.8f, 123.5f};
// The sea's own chords, Am F C G; each section moves through its own four, and the close's E leads
// back into the opening's Am.
const std::array<Chord, 4> OPENING = {AM, F, DM, E}, HOME = {AM, F, C, G}, WALK = {AM, EM, F, G},
                           BRIDGE = {F, G, EM, AM}, RISE = {DM, BB, F, G}, TURN = {C, G, AM, F}, CLOSE = {F, C, G, E};

enum class Voice { NONE, PLUCK, BELL };

// One section of the piece: its chords, its tune (notes at an even step through the section; 0
// rests) and which instruments play, how loud.
struct Section {
    const char* name;
    const std::array<Chord, 4>* chords;
    std::vector<float> tune;
    Voice voice;
    float octave;    // the tune's frequencies times this
    float padLevel;  // the chord pads
    float tuneLevel;
    bool bass;                        // a root note on each half bar
    bool arpeggio;                    // the chord broken into quarter-bar notes
    bool drum;                        // a soft low thump on the bar and the half bar
    std::vector<float> counter = {};  // a second, lower tune (0 rests)
};

const std::vector<Section>& Sections() {
    // E4 C4 F4 C4 G4 E4 D4 B3: the theme, two notes a bar.
    static const std::vector<float> THEME = {329.6f, 261.6f, 349.2f, 261.6f, 392.0f, 329.6f, 293.7f, 246.9f};
    static const std::vector<Section> sections = {
        {"opening", &OPENING, {}, Voice::NONE, 1.0f, 0.8f, 0.0f, false, false, false},
        {"theme", &HOME, THEME, Voice::PLUCK, 1.0f, 1.0f, 1.0f, false, false, false},
        {"theme, walking",
         &WALK,
         {329.6f, 392.0f, 440.0f, 392.0f, 329.6f, 392.0f, 493.9f, 392.0f, 440.0f, 349.2f, 440.0f, 523.3f, 293.7f,
          392.0f, 246.9f, 0.0f},
         Voice::PLUCK,
         1.0f,
         0.9f,
         0.9f,
         true,
         false,
         false},
        {"bridge",
         &BRIDGE,
         {523.3f, 0.0f, 440.0f, 523.3f, 587.3f, 0.0f, 493.9f, 392.0f, 493.9f, 0.0f, 392.0f, 329.6f, 440.0f, 523.3f,
          659.3f, 0.0f},
         Voice::BELL,
         1.0f,
         0.7f,
         0.8f,
         false,
         true,
         false},
        {"bridge, rising",
         &RISE,
         {293.7f, 349.2f, 440.0f, 349.2f, 466.2f, 587.3f, 698.5f, 587.3f, 440.0f, 523.3f, 698.5f, 523.3f, 493.9f,
          587.3f, 784.0f, 587.3f},
         Voice::BELL,
         1.0f,
         0.9f,
         0.8f,
         true,
         true,
         true},
        {"theme, high", &HOME, THEME, Voice::PLUCK, 2.0f, 1.0f, 0.8f, true, false, true, THEME},
        {"theme, broken chords",
         &TURN,
         {659.3f, 523.3f, 0.0f, 523.3f, 587.3f, 493.9f, 0.0f, 392.0f, 659.3f, 523.3f, 0.0f, 440.0f, 523.3f, 440.0f,
          0.0f, 349.2f},
         Voice::PLUCK,
         1.0f,
         1.0f,
         0.7f,
         true,
         true,
         true},
        {"close",
         &CLOSE,
         {440.0f, 0.0f, 392.0f, 0.0f, 493.9f, 0.0f, 0.0f, 0.0f},
         Voice::BELL,
         1.0f,
         0.8f,
         0.5f,
         false,
         false,
         false},
    };
    return sections;
}

// A plucked note: a triangle with a quick attack and a ring of `decay` seconds.
Sound Pluck(float hz, float seconds, float decay) { return Tone(hz, hz, seconds, Wave::TRIANGLE, 0.02f, decay); }

// A bell: a sine with a soft octave and a fifth above it, ringing long.
Sound Bell(float hz, float seconds) {
    Sound out = Tone(hz, hz, seconds, Wave::SINE, 0.01f, 1.1f);
    const Sound octave = Tone(2.0f * hz, 2.0f * hz, seconds, Wave::SINE, 0.005f, 0.5f);
    const Sound fifth = Tone(3.0f * hz, 3.0f * hz, seconds, Wave::SINE, 0.005f, 0.25f);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = 0.8f * out[i] + 0.3f * octave[i] + 0.12f * fifth[i];
    return out;
}

// A slow swell of the chord over one bar, its roots doubled an octave up for warmth.
Sound Pad(const Chord& chord) {
    Sound out(static_cast<std::size_t>(Frames(BAR)));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / RATE;
        const float swell = std::sin(std::numbers::pi_v<float> * t / BAR);
        float sum = 0.0f;
        for (float hz : chord) sum += std::sin(TWO_PI * hz * t) + 0.2f * std::sin(TWO_PI * 2.0f * hz * t);
        out[i] = swell * swell * sum;
    }
    return out;
}

// A soft thump low under the surf: a sine falling from 90 to 45 Hz.
Sound Thump() { return Tone(90.0f, 45.0f, 0.5f, Wave::SINE, 0.004f, 0.12f); }

void Scaled(Sound& into, float at, Sound part, float level) {
    for (float& s : part) s *= level;
    AddAt(into, at, part);
}

Sound PlaySection(const Section& section, bool last) {
    Sound out(static_cast<std::size_t>(Frames(SECTION_SECONDS)), 0.0f);
    for (int bar = 0; bar < BARS_PER_SECTION; ++bar) {
        const Chord& chord = (*section.chords)[static_cast<std::size_t>(bar)];
        const float start = BAR * static_cast<float>(bar);
        Scaled(out, start, Pad(chord), 0.18f * section.padLevel);
        for (int half = 0; half < 2; ++half) {
            const float at = start + BAR / 2.0f * static_cast<float>(half);
            if (section.bass) Scaled(out, at, Pluck(chord[0] / 2.0f, 1.9f, 0.5f), 0.3f);
            if (section.drum) Scaled(out, at, Thump(), 0.35f);
        }
        if (section.arpeggio)
            for (int step = 0; step < 8; ++step)
                Scaled(out, start + BAR / 8.0f * static_cast<float>(step), Pluck(2.0f * chord[step % 3], 0.5f, 0.15f),
                       0.07f);
    }
    const auto place = [&](const std::vector<float>& tune, float octave, float level) {
        const float step = SECTION_SECONDS / static_cast<float>(tune.size());
        for (std::size_t n = 0; n < tune.size(); ++n) {
            const float at = step * static_cast<float>(n);
            // The close's last notes ring out before the piece starts again.
            if (tune[n] <= 0.0f || (last && at > SECTION_SECONDS - 4.0f)) continue;
            const float hz = tune[n] * octave;
            const float length = std::min(step * 1.5f, SECTION_SECONDS - at);
            Scaled(out, at, section.voice == Voice::BELL ? Bell(hz, length) : Pluck(hz, length, 0.6f), level);
        }
    };
    if (section.voice != Voice::NONE) place(section.tune, section.octave, 0.22f * section.tuneLevel);
    if (!section.counter.empty()) place(section.counter, 0.5f, 0.14f);
    out.resize(static_cast<std::size_t>(Frames(SECTION_SECONDS)));
    return out;
}

Sound Sea() {
    const std::size_t section = static_cast<std::size_t>(Frames(SECTION_SECONDS));
    const std::size_t loop = section * Sections().size();
    const std::size_t blend = static_cast<std::size_t>(Frames(1.0f));
    // The surf runs a second past the piece; that second is blended into the start.
    Sound surf = Surf(loop + blend, loop);
    for (std::size_t i = 0; i < blend; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(blend);
        surf[i] = surf[i] * w + surf[loop + i] * (1.0f - w);
    }
    surf.resize(loop);
    for (std::size_t k = 0; k < Sections().size(); ++k) {
        const Sound music = PlaySection(Sections()[k], k + 1 == Sections().size());
        for (std::size_t i = 0; i < section; ++i) surf[k * section + i] += music[i];
    }
    float peak = 0.0f;
    for (float s : surf) peak = std::max(peak, std::abs(s));
    // The loudest section sits at the music's loudness; the calm ones stay under it.
    const float gain = std::min(MUSIC_LOUDNESS / Loudness(surf, SECTION_SECONDS), PEAK / peak);
    for (float& s : surf) s *= gain;
    return surf;
}

// The piece from RATE to `rate` through a windowed-sinc low-pass (cut at 90 % of the new Nyquist
// rate), read around the loop's seam as a circle, so the resampled loop still joins without a click.
Sound ResampleLoop(const Sound& in, int rate) {
    constexpr int HALF_TAPS = 24;
    const double step = static_cast<double>(RATE) / rate;
    const double cutoff = 0.9 * 0.5 * rate / RATE;  // in cycles per input sample
    const auto n = static_cast<std::ptrdiff_t>(in.size());
    Sound out(static_cast<std::size_t>(std::llround(static_cast<double>(in.size()) / step)));
    for (std::size_t j = 0; j < out.size(); ++j) {
        const double at = static_cast<double>(j) * step;
        const auto centre = static_cast<std::ptrdiff_t>(std::floor(at));
        double sum = 0.0;
        for (std::ptrdiff_t k = centre - HALF_TAPS + 1; k <= centre + HALF_TAPS; ++k) {
            const double x = at - static_cast<double>(k);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / HALF_TAPS);
            const double arg = 2.0 * std::numbers::pi * cutoff * x;
            const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            sum += in[static_cast<std::size_t>(((k % n) + n) % n)] * 2.0 * cutoff * sinc * window;
        }
        out[j] = static_cast<float>(sum);
    }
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

// Effects as 16-bit PCM; the long sea piece as IMA ADPCM, a quarter of the size, for the browser's download.
bool WriteClip(const std::filesystem::path& folder, const char* clipName, const Sound& sound, bool compact = false,
               int rate = RATE) {
    const std::string bytes =
        compact ? engine::WavEncoder::EncodeImaAdpcm(sound, rate) : engine::WavEncoder::Encode(sound, rate, 1);
    const std::filesystem::path file = folder / (std::string(clipName) + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "salvo-synth-sfx: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%-16s %6.2f s  loudness %.3f  %zu bytes  %s\n", clipName, static_cast<double>(sound.size()) / rate,
                static_cast<double>(Loudness(sound, 0.05f)), bytes.size(), file.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Synthesises the game's sound effects and sea track as WAV files."};
    std::string out = std::string(SALVO_SOURCE_ASSETS) + "/Audio/SFX";
    std::string bgmOut = std::string(SALVO_SOURCE_ASSETS) + "/Audio/BGM";
    app.add_option("--out", out, "folder to write the effect clips into")->capture_default_str();
    app.add_option("--bgm-out", bgmOut, "folder to write the sea track into")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    for (const std::string& folder : {out, bgmOut}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "salvo-synth-sfx: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
            return 1;
        }
    }
    bool ok = true;
    for (const Effect& effect : Effects()) ok = WriteClip(out, effect.clipName, Finish(effect.make())) && ok;
    const Sound sea = Sea();
    const Sound shipped = ResampleLoop(sea, MUSIC_RATE);
    ok = WriteClip(bgmOut, "Sea", shipped, true, MUSIC_RATE) && ok;
    float shippedPeak = 0.0f;
    for (float v : shipped) shippedPeak = std::max(shippedPeak, std::abs(v));
    std::printf("  as shipped: %d Hz, peak %.3f, the loop's seam steps %.4f\n", MUSIC_RATE,
                static_cast<double>(shippedPeak), static_cast<double>(std::abs(shipped.back() - shipped.front())));
    // What each section of the piece sounds like in numbers: a listen-check without speakers.
    const std::size_t section = static_cast<std::size_t>(Frames(SECTION_SECONDS));
    for (std::size_t k = 0; k < Sections().size(); ++k) {
        const Sound part(sea.begin() + static_cast<std::ptrdiff_t>(k * section),
                         sea.begin() + static_cast<std::ptrdiff_t>((k + 1) * section));
        float peak = 0.0f;
        for (float v : part) peak = std::max(peak, std::abs(v));
        std::printf("  %6.1f s  %-22s loudness %.3f  peak %.3f\n", static_cast<double>(k * SECTION_SECONDS),
                    Sections()[k].name, static_cast<double>(Loudness(part, SECTION_SECONDS)),
                    static_cast<double>(peak));
    }
    return ok ? 0 : 1;
}
