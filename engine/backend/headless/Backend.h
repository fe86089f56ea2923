#pragma once
#include <string>

namespace engine {

class Engine;

struct BackendOptions {
    int windowWidth = 540;
    int windowHeight = 1170;
    bool fullScreen = false;
};

// What the app needs of a platform: events in, a picture out. The sdl backend opens a window;
// the headless one does nothing, so game code runs the same on both.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init(const BackendOptions& options) = 0;
    // Feeds window, pointer and key events into the engine before the frame's input snapshot.
    virtual void PumpEvents(Engine& engine) = 0;
    virtual void Present(Engine& engine) = 0;
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual const char* Name() const = 0;
};

}  // namespace engine
