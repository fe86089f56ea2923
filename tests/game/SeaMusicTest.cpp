// The sea piece as shipped (assets/Audio/BGM/Sea.wav), read by the browser's decoder: long enough not
// to wear thin, never clipping, looping without a click, and never one 16 s stretch played over and
// over: the notes heard through each 16 s window, bar by bar, differ from the window before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/web/WavPcm.h"

namespace {

constexpr double WINDOW_SECONDS = 16.0;
constexpr int BARS_PER_WINDOW = 4;

engine::WavPcm ReadSea() {
    std::ifstream in(std::string(SALVO_SOURCE_ASSETS) + "/Audio/BGM/Sea.wav", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    engine::WavPcm pcm;
    std::string why;
    EXPECT_TRUE(engine::WavPcm::Decode(bytes.str(), pcm, why)) << why;
    return pcm;
}

// How strongly each semitone from A2 to A5 sounds through one window (Goertzel power per note),
// on the signal averaged down four times: the notes are all under 1 kHz.
std::vector<double> NoteProfile(const std::vector<float>& samples, std::size_t first, std::size_t count, int rate) {
    constexpr int DOWN = 4;
    std::vector<double> low;
    for (std::size_t i = first; i + DOWN <= first + count; i += DOWN) {
        double sum = 0.0;
        for (int k = 0; k < DOWN; ++k) sum += samples[i + k];
        low.push_back(sum / DOWN);
    }
    const double lowRate = static_cast<double>(rate) / DOWN;
    std::vector<double> profile;
    for (int note = 0; note <= 36; ++note) {
        const double hz = 110.0 * std::pow(2.0, note / 12.0);
        const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * hz / lowRate);
        double s1 = 0.0, s2 = 0.0;
        for (double x : low) {
            const double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        profile.push_back(s1 * s1 + s2 * s2 - coefficient * s1 * s2);
    }
    return profile;
}

double Similarity(const std::vector<double>& a, const std::vector<double>& b) {
    double dot = 0.0, aa = 0.0, bb = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return dot / std::sqrt(aa * bb);
}

TEST(SeaMusic, TwoMinutesThatNeverClipLoopCleanlyAndKeepChanging) {
    const engine::WavPcm pcm = ReadSea();
    ASSERT_EQ(pcm.planes.size(), 1u);
    const std::vector<float>& sound = pcm.planes[0];
    const double seconds = static_cast<double>(sound.size()) / pcm.sampleRate;
    EXPECT_GE(seconds, 120.0);
    EXPECT_LE(seconds, 600.0) << "the asset check's limit for music";

    float peak = 0.0f;
    for (float s : sound) peak = std::max(peak, std::abs(s));
    EXPECT_LT(peak, 0.95f);
    EXPECT_GT(peak, 0.1f) << "not silent";
    EXPECT_LT(std::abs(sound.back() - sound.front()), 0.05f) << "the loop's seam clicks";

    const std::size_t window = static_cast<std::size_t>(WINDOW_SECONDS * pcm.sampleRate);
    // A window's notes bar by bar, so the same chords in another order count as different.
    const std::size_t bar = window / BARS_PER_WINDOW;
    std::vector<std::vector<double>> profiles;
    for (std::size_t first = 0; first + window <= sound.size(); first += window) {
        std::vector<double> profile;
        for (int b = 0; b < BARS_PER_WINDOW; ++b) {
            const std::vector<double> notes = NoteProfile(sound, first + b * bar, bar, pcm.sampleRate);
            profile.insert(profile.end(), notes.begin(), notes.end());
        }
        profiles.push_back(std::move(profile));
    }
    ASSERT_GE(profiles.size(), 7u);
    for (std::size_t k = 1; k < profiles.size(); ++k) {
        SCOPED_TRACE(k);
        const double similarity = Similarity(profiles[k - 1], profiles[k]);
        EXPECT_LT(similarity, 0.9) << "window " << k << " repeats the one before";
    }
}

}  // namespace
