#pragma once
#include <SDL2/SDL_gamecontroller.h>

#include <glm/vec2.hpp>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Bitmap.h"
#include "engine/render/FillMeter.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/ui/gl/UiGlRenderer.h"

namespace engine {

// The desktop and phone platform: an SDL window with an OpenGL renderer, touch/mouse/keys into the
// engine's Input, focus into Device's Application, the window size into Device's Screen, frames
// paced to Screen's target frame rate, and vibration as game-controller rumble.
//
// Present draws the scene (RenderFrameBuilder) at the screen's render resolution, scaled up to the
// window when lower, then the UI pass (UiGlRenderer) over it at the window's size, then swaps.
class SdlBackend : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // False when no window or GL context could be had; LastError() says why in one line.
    bool Init(const BackendOptions& options) override;
    void SetUpDevice(Device& device) override;
    void PumpEvents(Engine& engine) override;
    void Present(Engine& engine) override;
    // Writes the last presented frame; needs KeepFramePixels(true) before that frame.
    bool SaveScreenshot(const std::string& path) override;
    const char* Name() const override { return "sdl"; }

    const std::string& LastError() const { return lastError; }
    // Copy every presented frame's pixels before the swap, so a screenshot can be written at exit.
    void KeepFramePixels(bool keep) { keepPixels = keep; }
    // Sleep out each frame to Screen's target frame rate (on by default; benchmarks turn it off).
    void SetPacing(bool on) { pacing = on; }

    // Counts the fragments each frame's 3D pass shades (desktop GL's samples query) into Fill().
    void MeasureFill(bool on) { renderer.MeasureFill(on); }
    const FillMeter& Fill() const { return fill; }

    const RenderFrame& LastFrame() const { return frame; }
    const RenderStats& Stats() const { return renderer.Stats(); }
    const UiDrawStats& UiStats() const { return ui.Stats(); }
    SdlWindow& Window() { return window; }

private:
    void UpdateDisplay(Device& target);
    void FeedPointer(Engine& engine, const WindowEvents& events);
    void ApplyDeviceSettings(const Device& target);
    void OpenController();
    static void Rumble(int milliseconds, void* self);
    static bool CopyText(const std::string& text, void* self);
    static std::string PasteText(void* self);

    Device* device = nullptr;  // the one set up last; only compared, it may be gone
    SdlWindow window;
    GlRenderer renderer;
    RenderFrameBuilder builder;
    RenderFrame frame;
    UiGlRenderer ui;
    FillMeter fill;
    Bitmap lastPixels;
    std::string lastError;
    SDL_GameController* controller = nullptr;
    bool controllersStarted = false;
    bool keepPixels = false;
    bool pacing = true;
    int appliedSleepTimeout = 0;
};

}  // namespace engine
