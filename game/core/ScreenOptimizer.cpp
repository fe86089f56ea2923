/*
 * Measures a smoothed frame rate every frame and sets the screen's resolution from that rate, from
 * fixed steps or from the recorded graphics quality. Each change ends in ApplyResolution, which
 * scales the size read in Start, so changes do not compound: 75 % followed by 50 % gives 50 %. Two
 * values decide the outcome: optimizerFactor, written by the check and the fixed steps, and
 * quality, followed from the game manager. Update advances the smoothing first, then the quality,
 * then a requested check.
 */
#include "game/core/ScreenOptimizer.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/time/Time.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"
#include "game/core/UserData.h"

namespace game {

namespace {

engine::Screen& CurrentScreen() { return engine::Device::Instance().screen; }

}  // namespace

void ScreenOptimizer::Start() {
    scrWidth = CurrentScreen().Width();
    scrHeight = CurrentScreen().Height();
    ShowText(reso, ResolutionText(scrWidth, scrHeight));
    game = GetObject().GetComponent<GameManager>();
    FollowRecordedQuality();
}

void ScreenOptimizer::Update() {
    const float step = engine::Time::DeltaTime();
    SmoothingStep(step);
    FollowRecordedQuality();
    if (!checkFPS) return;
    // Twice while checking, so the check's counted time runs at double speed.
    SmoothingStep(step);
    // scrn marks a finished check, so a measurement lowers the resolution once and its sums stay
    // as they were.
    if (scrn) return;
    aFps += fps;
    fCount += 1;
    if (t >= Tuning::Current().fpsCheckSeconds) {
        scrn = true;
        checkFPS = false;
        // The factor comes from the smoothed rate of this last frame; the sums in aFps and fCount
        // feed only the average's label.
        ChangeScreenResolution(fps);
    }
}

// Moves deltaTime a share of the way towards the newest step. It starts at 0, so early rates read
// high: with a smoothing of 0.1, a first step of 0.02 s gives 0.002 s, or about 500 FPS.
void ScreenOptimizer::SmoothingStep(float step) {
    t += step;
    deltaTime += (step - deltaTime) * Tuning::Current().fpsSmoothing;
    fps = 1.0f / deltaTime;
    ShowText(fpsText, FpsText(fps));
}

// Only the first call starts a check; firstCheck then stays set and later calls change nothing.
void ScreenOptimizer::CheckFPS() {
    if (!firstCheck) checkFPS = true;
    firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float measuredFps) {
    // With no frames counted, as when this is called without a check, the average is NaN and not a
    // division by zero.
    const float average = fCount > 0 ? aFps / static_cast<float>(fCount) : std::numeric_limits<float>::quiet_NaN();
    SetScaledResolution(ResolutionFactor(measuredFps));
    ShowText(avgFpsText, AverageText(average));
    ShowResolutionAfter("");
}

void ScreenOptimizer::ChangeResolutionTo75() {
    SetScaledResolution(STEP_75);
    ShowResolutionAfter("\n75%");
}

void ScreenOptimizer::ChangeResolution50() {
    SetScaledResolution(STEP_50);
    ShowResolutionAfter("\n50%");
}

void ScreenOptimizer::ChangeResolutionNormal() {
    SetScaledResolution(1.0f);
    ShowResolutionAfter("\n100%");
}

engine::Routine ScreenOptimizer::Preload() { co_await engine::WaitFixedStep{}; }

// The settings change the record's quality; following it here applies it at start-up and at once
// after a change, without the settings knowing of the optimiser. The optimiser sits on the game
// manager's object; placed elsewhere it keeps the quality last applied (auto at first).
void ScreenOptimizer::FollowRecordedQuality() {
    if (!game) return;
    const int recorded = game->RenderQuality();
    if (recorded != quality) ApplyQuality(recorded);
}

void ScreenOptimizer::ApplyQuality(int newQuality) {
    if (newQuality != UserData::QUALITY_AUTO && newQuality != UserData::QUALITY_SHARP &&
        newQuality != UserData::QUALITY_BATTERY) {
        engine::Log::Warning("ScreenOptimizer: unknown graphics quality " + std::to_string(newQuality) +
                             ", rendering as auto");
    }
    // An unknown value is stored as it is. FollowRecordedQuality then sees no difference on the
    // next frame and the warning is not repeated, while QualityFactor treats the value as auto.
    quality = newQuality;
    ApplyResolution();
}

float ScreenOptimizer::QualityFactor(int forQuality, float ownFactor) const {
    if (forQuality == UserData::QUALITY_SHARP) return 1.0f;
    if (forQuality == UserData::QUALITY_BATTERY) return batteryScale;
    return ownFactor;
}

void ScreenOptimizer::SetScaledResolution(float factor) {
    // Kept even while sharp or battery overrides it, so a return to auto finds the latest share.
    optimizerFactor = factor;
    ApplyResolution();
}

void ScreenOptimizer::ApplyResolution() {
    // Before Start the starting size is not known yet; Start applies it.
    if (scrWidth <= 0 || scrHeight <= 0) return;
    const float factor = QualityFactor(quality, optimizerFactor);
    if (factor >= 1.0f) {
        CurrentScreen().SetResolution(scrWidth, scrHeight, true);
        return;
    }
    CurrentScreen().SetResolution(ScaledSide(factor, scrWidth), ScaledSide(factor, scrHeight), true);
}

// Reads the screen back rather than the request: a refused size leaves the old one standing.
void ScreenOptimizer::ShowResolutionAfter(const std::string& step) {
    ShowText(resoAfter, ResolutionAfterText(CurrentScreen().Width(), CurrentScreen().Height(), step));
}

float ScreenOptimizer::ResolutionFactor(float measuredFps) {
    const Tuning& tuning = Tuning::Current();
    // With a target of 30, a rate of 20.3 becomes 21 / 30 = 0.7; a NaN rate counts as 0 and ends
    // at the least factor.
    float factor = std::fmin(static_cast<float>(CeilToInt(measuredFps)) / tuning.fpsTarget, 1.0f);
    if (factor < tuning.leastResolutionFactor) factor = tuning.leastResolutionFactor;
    return factor;
}

int ScreenOptimizer::ScaledSide(float factor, int side) {
    const float scaled = factor * static_cast<float>(side);
    return CeilToInt(scaled);
}

int ScreenOptimizer::CeilToInt(float value) {
    if (std::isnan(value)) return 0;
    const float up = std::ceil(value);
    // INT_MAX rounds up to 2^31 as a float, so this catches every value too large for the cast,
    // whose result would be undefined. NaN has to be caught earlier, because it fails both
    // comparisons.
    if (up >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (up <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(up);
}

std::string ScreenOptimizer::FpsText(float framesPerSecond) {
    return "FPS: " + std::to_string(CeilToInt(framesPerSecond));
}

// The shortest text that reads back as the same float.
std::string ScreenOptimizer::AverageText(float average) {
    char digits[64];
    // The buffer exceeds the longest shortest-form float, so the error code is not read. No
    // terminator is written, hence the string built from the two pointers.
    const auto result = std::to_chars(digits, digits + sizeof digits, average);
    return "AVGFPS:\n" + std::string(digits, result.ptr);
}

std::string ScreenOptimizer::ResolutionText(int width, int height) {
    return "Resolution\n" + std::to_string(width) + "x" + std::to_string(height);
}

std::string ScreenOptimizer::ResolutionAfterText(int width, int height, const std::string& step) {
    return "ResoAfter\n" + std::to_string(width) + "x" + std::to_string(height) + step;
}

void ScreenOptimizer::ShowText(const Label& label, const std::string& text) {
    if (label) label->SetText(text);
}

}  // namespace game
