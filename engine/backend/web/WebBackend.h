#pragma once
#include <emscripten/html5.h>

#include <string>

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/WindowEvents.h"
#include "engine/backend/web/WebPointer.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/ui/gl/UiGlRenderer.h"

namespace engine {

// The browser: a WebGL 2 context on the page's canvas, the portrait view (the whole screen of a phone
// held upright, centred at full height in a wider window), drawn at the device's pixel ratio; touch and mouse from the
// canvas's events into Input (the page never scrolls, zooms or selects while they are taken), Escape as "back"; the
// page being hidden or losing focus into Application's focus, so a battle pauses as on a desktop; navigator.vibrate as
// the vibration; Web Audio as the sound output and localStorage as the preference store. A WebGL context the browser
// takes away (a phone short of memory, a GPU reset) is waited for and, when given back, counts as a
// new context: every mesh, texture and program is made again in it.
//
// Present draws as the SDL backend does (the 3D pass at the screen's render resolution, then the UI
// at the canvas's size); the browser shows the canvas when the animation callback returns.
class WebBackend : public Backend {
public:
    static constexpr const char* CANVAS = "#canvas";
    static constexpr const char* PICTURE_NOTICE = "web.picture";

    WebBackend() = default;
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // False when the page gives no WebGL 2 context; LastError() says why. The renderers' programs
    // are made by StartRenderers, which the page calls next in a task of its own (together they held
    // a slow phone's page for over 200 ms), or else the first Present.
    bool Init(const BackendOptions& options) override;
    void StartRenderers();
    void SetUpDevice(Device& device) override;
    std::shared_ptr<AudioDevice> CreateAudioDevice() override;
    std::shared_ptr<PreferenceStore> CreatePreferenceStore() override;
    void PumpEvents(Engine& engine) override;
    void Present(Engine& engine) override;
    bool SaveScreenshot(const std::string& path) override;
    const char* Name() const override { return "web"; }

    const std::string& LastError() const { return lastError; }
    const RenderStats& Stats() const { return renderer.Stats(); }

private:
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent* event, void* self);
    static EM_BOOL OnResize(int type, const EmscriptenUiEvent* event, void* self);
    static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
    static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
    static void Vibrate(int milliseconds, void* self);
    static bool CopyText(const std::string& text, void* self);
    static std::string PasteText(void* self);

    void ListenToPage();
    void FitCanvas();
    void LoseFocus();

    Device* device = nullptr;  // the one set up last; only compared
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::uint32_t glContext = 0;
    bool renderersStarted = false;
    GlRenderer renderer;
    RenderFrameBuilder builder;
    RenderFrame frame;
    UiGlRenderer ui;
    WebPointer pointer;
    WindowEvents events;
    glm::ivec2 canvasPixels{0};
    glm::vec2 canvasOrigin{0.0f};  // its top-left corner on the page, CSS pixels
    bool visible = true;
    bool focused = true;
    bool contextLost = false;
    std::string lastError;
};

}  // namespace engine
