#pragma once
#include <string>

namespace engine {

struct WindowSettings {
    std::string title = "Salvo";
    int width = 540;  // window size; with high DPI the drawable may have more pixels
    int height = 1170;
    bool fullScreen = false;
    bool resizable = true;
    bool highDpi = true;
    // Swaps wait for the display where it allows that; SdlWindow's pacer holds the target rate where it
    // does not (Xvfb, the offscreen driver) or where the display is faster than the target.
    bool vsync = true;
};

}  // namespace engine
