#pragma once
#include <memory>
#include <string>

namespace engine {

class AudioDevice;
class Device;
class Engine;
class PreferenceStore;

struct BackendOptions {
    int windowWidth = 540;
    int windowHeight = 1170;
    bool fullScreen = false;
};

// What the app needs of a platform: events in, a picture out, and the platform's own facilities
// handed to the engine (Engine::UseBackend). The sdl backend opens a window; the headless one does
// nothing, so game code runs the same on both. A platform with a sound output or a preference store
// of its own (a browser's, say) returns it; null leaves the app's default (the SDL_mixer output, the
// SQLite file in the user's data folder).
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Init(const BackendOptions& options) = 0;
    // The engine's device before its first frame: display size, vibration backend.
    virtual void SetUpDevice(Device& device) = 0;
    virtual std::shared_ptr<AudioDevice> CreateAudioDevice() { return nullptr; }
    virtual std::shared_ptr<PreferenceStore> CreatePreferenceStore() { return nullptr; }
    // Feeds window, pointer and key events into the engine before the frame's input snapshot.
    virtual void PumpEvents(Engine& engine) = 0;
    virtual void Present(Engine& engine) = 0;
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual const char* Name() const = 0;
};

}  // namespace engine
