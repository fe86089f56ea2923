#include "engine/backend/sdl/SdlBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "engine/backend/sdl/PngFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {
namespace {

// What "leave the pace to the platform" means here: vsync is off (or unavailable), so pace anyway.
constexpr int PLATFORM_PACE = 60;

InputEventKind KindOf(WindowEvents::Pointer::Kind kind) {
    switch (kind) {
        case WindowEvents::Pointer::Kind::DOWN:
            return InputEventKind::DOWN;
        case WindowEvents::Pointer::Kind::UP:
            return InputEventKind::UP;
        case WindowEvents::Pointer::Kind::MOVE:
            break;
    }
    return InputEventKind::MOVE;
}

// Backends alive now: a device may outlive the backend that set its rumble up, and then rumbles
// nothing rather than reaching a backend that is gone.
std::vector<const SdlBackend*>& LiveBackends() {
    static std::vector<const SdlBackend*> live;
    return live;
}

}  // namespace

SdlBackend::SdlBackend() { LiveBackends().push_back(this); }

SdlBackend::~SdlBackend() {
    std::erase(LiveBackends(), this);
    if (controller) SDL_GameControllerClose(controller);
    if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlBackend::Init(const BackendOptions& options) {
    WindowSettings settings;
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    settings.fullScreen = options.fullScreen;
    if (!window.Open(settings)) {
        lastError = window.LastError();
        return false;
    }
    if (!renderer.Initialise()) Log::Error("the renderer is not ready: frames show only the clear colour");
    if (!ui.Initialise()) Log::Error("the UI renderer is not ready: no widgets are drawn");
    // Rumble is a nicety: no controller subsystem only means no rumble.
    controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // Until an engine is handed over, the one running (or the set-up the next one copies) gets the
    // window's size, so a scene laid out before the first frame sees the real screen.
    SetUpDevice(Device::Instance());
    return true;
}

// Also called on the first events or frame of an engine that was not handed to UseBackend, so
// every engine this window shows gets the window's size.
void SdlBackend::SetUpDevice(Device& target) {
    if (device == &target) return;
    device = &target;
    device->vibration.SetBackend(&SdlBackend::Rumble, this);
    device->clipboard.SetBackend({&SdlBackend::CopyText, &SdlBackend::PasteText, this});
    UpdateDisplay(target);
    ApplyDeviceSettings(target);
}

void SdlBackend::UpdateDisplay(Device& target) {
    glm::ivec2 size = window.DrawableSize();
    if (size.x <= 0 || size.y <= 0) return;  // minimised: keep the last size
    renderer.SetOutputSize(size);
    target.screen.SetDisplaySize(size.x, size.y);
}

void SdlBackend::PumpEvents(Engine& engine) {
    SetUpDevice(engine.GetDevice());
    const WindowEvents& events = window.PollEvents();
    if (events.resized) UpdateDisplay(engine.GetDevice());
    FeedPointer(engine, events);
    events.FeedKeys(engine.GetInput());
    Application& application = engine.GetDevice().application;
    if (events.focusLost) application.SetFocus(false);
    if (events.focusGained) application.SetFocus(true);
    application.SetFocus(events.hasFocus);
    if (events.quit) engine.RequestQuit();
}

// Every pointer, extra fingers included, in arrival order: Input keeps the order for the UI and
// applies the multi-touch switch to the extra ones.
void SdlBackend::FeedPointer(Engine& engine, const WindowEvents& events) {
    const Screen& screen = engine.GetDevice().screen;
    for (const WindowEvents::Pointer& pointer : events.pointer)
        engine.GetInput().Feed(
            {KindOf(pointer.kind), screen.ToRenderPixels(pointer.position), pointer.id, pointer.primary});
}

void SdlBackend::Present(Engine& engine) {
    SetUpDevice(engine.GetDevice());
    ApplyDeviceSettings(engine.GetDevice());
    const Screen& screen = engine.GetDevice().screen;
    renderer.SetRenderResolution({screen.Width(), screen.Height()});
    builder.Build(engine, frame);
    renderer.Render(frame);
    if (const RenderStats& drawn = renderer.Stats(); drawn.fragments >= 0) {
        const glm::ivec2 out = renderer.OutputSize();
        fill.Add(drawn.fragmentsFrame, static_cast<std::uint64_t>(drawn.fragments),
                 static_cast<std::uint64_t>(out.x) * static_cast<std::uint64_t>(out.y));
    }
    // The UI pass: drawn over the scaled-up 3D frame at the window's full resolution.
    ui.Render(engine, renderer.OutputSize());
    if (keepPixels) lastPixels = window.ReadPixels();
    window.SwapBuffers();
    if (pacing) window.WaitForNextFrame();
}

void SdlBackend::ApplyDeviceSettings(const Device& target) {
    const Screen& screen = target.screen;
    int fps = screen.TargetFrameRate();
    window.SetTargetFrameRate(fps == Screen::PLATFORM_FRAME_RATE ? PLATFORM_PACE : fps);
    if (screen.SleepTimeout() == appliedSleepTimeout) return;
    appliedSleepTimeout = screen.SleepTimeout();
    if (appliedSleepTimeout == Screen::NEVER_SLEEP)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlBackend::SaveScreenshot(const std::string& path) {
    if (lastPixels.IsEmpty()) {
        Log::Warning("no screenshot written to '" + path + "': no frame was kept (was a frame presented?)");
        return false;
    }
    return PngFile::Write(lastPixels, path);
}

void SdlBackend::OpenController() {
    if (controller && SDL_GameControllerGetAttached(controller)) return;
    if (controller) SDL_GameControllerClose(controller);
    controller = nullptr;
    for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i)
        if (SDL_IsGameController(i)) controller = SDL_GameControllerOpen(i);
}

void SdlBackend::Rumble(int milliseconds, void* self) {
    auto* backend = static_cast<SdlBackend*>(self);
    if (std::find(LiveBackends().begin(), LiveBackends().end(), backend) == LiveBackends().end()) return;
    if (!backend->controllersStarted) return;
    backend->OpenController();
    if (backend->controller)
        SDL_GameControllerRumble(backend->controller, 0xFFFF, 0xFFFF, static_cast<Uint32>(milliseconds));
}

bool SdlBackend::CopyText(const std::string& text, void*) { return SDL_SetClipboardText(text.c_str()) == 0; }

std::string SdlBackend::PasteText(void*) {
    char* text = SDL_GetClipboardText();
    std::string offered = text ? text : "";
    SDL_free(text);
    return offered;
}

}  // namespace engine
