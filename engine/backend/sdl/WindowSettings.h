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
    bool vsync = false;  // frames are paced by SdlWindow; vsync may be unavailable (Xvfb)
};

}  // namespace engine
