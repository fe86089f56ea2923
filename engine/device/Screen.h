#pragma once
#include <glm/vec2.hpp>

namespace engine {

// The screen as the game sees it: a display (the window, or the phone's panel) and the render
// resolution drawn into it. The game reads Width()/Height(), which follow SetResolution: a frame-rate
// optimiser that lowers the resolution reads the lowered size back, and restoring the size it read at
// start gives the full resolution again. The backend reports the display through SetDisplaySize and
// scales the render resolution up to it. No platform code here: the headless backend uses it as is.
class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 540;
    static constexpr int DEFAULT_HEIGHT = 1170;
    // Sleep time-outs, besides a positive number of seconds.
    static constexpr int NEVER_SLEEP = -1;
    static constexpr int SYSTEM_SETTING = -2;
    // A target frame rate of this value leaves the pace to the platform.
    static constexpr int PLATFORM_FRAME_RATE = -1;

    // Current render resolution in pixels.
    int Width() const { return width; }
    int Height() const { return height; }
    bool IsFullScreen() const { return fullScreen; }
    // Size of the display (window) in pixels; the render resolution is scaled to it.
    int DisplayWidth() const { return displayWidth; }
    int DisplayHeight() const { return displayHeight; }

    // A side below one pixel is refused with a warning and changes nothing.
    void SetResolution(int newWidth, int newHeight, bool newFullScreen);
    // The backend's report of a new display size. A new display resets the render resolution to it,
    // as a new window mode does on a phone.
    void SetDisplaySize(int newWidth, int newHeight);

    // Game code projects the pointer with the camera at the render resolution, which the frame-rate
    // optimiser may lower below the display's: every pointer source (window events, scripted input)
    // converts its display pixels to render pixels here.
    glm::vec2 ToRenderPixels(glm::vec2 displayPixels) const;

    int TargetFrameRate() const { return targetFrameRate; }
    // Positive frames per second, or PLATFORM_FRAME_RATE; anything else is refused with a warning.
    void SetTargetFrameRate(int framesPerSecond);

    int SleepTimeout() const { return sleepTimeout; }
    // Positive seconds, NEVER_SLEEP or SYSTEM_SETTING; anything else is refused with a warning.
    void SetSleepTimeout(int timeout);

private:
    static bool IsValidSize(int w, int h, const char* what);

    int displayWidth = DEFAULT_WIDTH;
    int displayHeight = DEFAULT_HEIGHT;
    int width = DEFAULT_WIDTH;
    int height = DEFAULT_HEIGHT;
    bool fullScreen = true;
    int targetFrameRate = PLATFORM_FRAME_RATE;
    int sleepTimeout = SYSTEM_SETTING;
};

}  // namespace engine
