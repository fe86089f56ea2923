/*
 * Turns frame times into a smoothed rate and sets the screen size from it. Update refreshes the
 * rate on each call; after CheckFPS has raised its flag, it also sums samples until t reaches
 * CHECK_SECONDS, then scales the screen once and ends the check. Start has to run before any
 * resize, because the sizes are computed from the width and height it records. Steps therefore do
 * not compound: 50 % chosen after 75 % gives half the starting size.
 */
#include "game/core/ScreenOptimizer.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include "engine/device/Device.h"
#include "engine/time/Time.h"

namespace game {

namespace {

engine::Screen& CurrentScreen() { return engine::Device::Instance().screen; }

}  // namespace

void ScreenOptimizer::Start() {
    scrWidth = CurrentScreen().Width();
    scrHeight = CurrentScreen().Height();
    ShowText(reso, ResolutionText(scrWidth, scrHeight));
}

void ScreenOptimizer::Update() {
    const float step = engine::Time::DeltaTime();
    SmoothingStep(step);
    if (!checkFPS) return;
    // Twice while checking, so the check's counted time runs at double speed.
    SmoothingStep(step);
    if (scrn) return;
    aFps += fps;
    fCount += 1;
    if (t >= CHECK_SECONDS) {
        scrn = true;
        checkFPS = false;
        ChangeScreenResolution(fps);
    }
}

void ScreenOptimizer::SmoothingStep(float step) {
    t += step;
    // Moves a tenth of the way towards the newest frame time. From the initial 0, a first step of
    // 0.02 s gives 0.002 and so a rate of 500, which settles towards 50 over the following frames.
    deltaTime += (step - deltaTime) * SMOOTHING;
    fps = 1.0f / deltaTime;
    ShowText(fpsText, FpsText(fps));
}

void ScreenOptimizer::CheckFPS() {
    // firstCheck stays set, so a second call does not start another check.
    if (!firstCheck) checkFPS = true;
    firstCheck = true;
}

void ScreenOptimizer::ChangeScreenResolution(float measuredFps) {
    // The average is for the label; the new size follows measuredFps. A call before any sample was
    // summed shows NaN instead of dividing by zero.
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
    CurrentScreen().SetResolution(scrWidth, scrHeight, true);
    ShowResolutionAfter("\n100%");
}

engine::Routine ScreenOptimizer::Preload() { co_await engine::WaitFixedStep{}; }

void ScreenOptimizer::SetScaledResolution(float factor) {
    CurrentScreen().SetResolution(ScaledSide(factor, scrWidth), ScaledSide(factor, scrHeight), true);
}

// Reads the screen back rather than the request: a refused size leaves the old one standing.
void ScreenOptimizer::ShowResolutionAfter(const std::string& step) {
    ShowText(resoAfter, ResolutionAfterText(CurrentScreen().Width(), CurrentScreen().Height(), step));
}

float ScreenOptimizer::ResolutionFactor(float measuredFps) {
    // A rate of 22.3 gives 23 / 30, about 0.77; 60 is capped at 1, and 9 gives 0.3, which the next
    // line lifts to 0.4.
    float factor = std::fmin(static_cast<float>(CeilToInt(measuredFps)) / TARGET_FPS, 1.0f);
    if (factor < MIN_FACTOR) factor = MIN_FACTOR;
    return factor;
}

int ScreenOptimizer::ScaledSide(float factor, int side) {
    const float scaled = factor * static_cast<float>(side);
    return CeilToInt(scaled);
}

int ScreenOptimizer::CeilToInt(float value) {
    if (std::isnan(value)) return 0;
    const float up = std::ceil(value);
    // INT_MAX becomes 2147483648 as a float, one past the int range, so the test must include
    // equality: casting that value to int would be undefined.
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
