/*
 * Holds the display and pacing settings; each setter checks its input before writing a field, so a
 * refused call leaves the old state whole. Display sides stay at least one pixel, which
 * ToRenderPixels relies on when it divides.
 */
#include "engine/device/Screen.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool Screen::IsValidSize(int w, int h, const char* what) {
    if (w > 0 && h > 0) return true;
    Log::Warning(std::string(what) + " " + std::to_string(w) + "x" + std::to_string(h) +
                 " refused: both sides must be at least one pixel");
    return false;
}

void Screen::SetResolution(int newWidth, int newHeight, bool newFullScreen) {
    if (!IsValidSize(newWidth, newHeight, "screen resolution")) return;
    width = newWidth;
    height = newHeight;
    fullScreen = newFullScreen;
}

void Screen::SetDisplaySize(int newWidth, int newHeight) {
    if (!IsValidSize(newWidth, newHeight, "display size")) return;
    displayWidth = newWidth;
    displayHeight = newHeight;
    // Discards a lowered resolution, so ToRenderPixels scales by one until the next SetResolution.
    width = newWidth;
    height = newHeight;
}

glm::vec2 Screen::ToRenderPixels(glm::vec2 displayPixels) const {
    // Converted to float first, as integer division would lose the fraction: width 270 on a
    // display 540 wide gives 0.5, so x 100 becomes 50.
    const glm::vec2 scale{static_cast<float>(width) / static_cast<float>(displayWidth),
                          static_cast<float>(height) / static_cast<float>(displayHeight)};
    return displayPixels * scale;
}

void Screen::SetTargetFrameRate(int framesPerSecond) {
    if (framesPerSecond <= 0 && framesPerSecond != PLATFORM_FRAME_RATE) {
        Log::Warning("target frame rate " + std::to_string(framesPerSecond) + " refused");
        return;
    }
    targetFrameRate = framesPerSecond;
}

void Screen::SetSleepTimeout(int timeout) {
    // Both named settings are negative and need their own exemption; zero is refused.
    if (timeout <= 0 && timeout != NEVER_SLEEP && timeout != SYSTEM_SETTING) {
        Log::Warning("sleep time-out " + std::to_string(timeout) + " refused");
        return;
    }
    sleepTimeout = timeout;
}

}  // namespace engine
