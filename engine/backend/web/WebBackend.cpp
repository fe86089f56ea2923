#include "engine/backend/web/WebBackend.h"

#include <emscripten.h>
#include <epoxy/gl.h>

#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/backend/web/WebAudioChannels.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/PreferenceStore.h"
#include "engine/device/Device.h"
#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

// The number of channels asked of Web Audio, and so the most voices that can sound at once.
constexpr int VOICES = 32;

// Where the canvas's top-left corner is on the page, in CSS pixels: the page centres the portrait view.
// clang-format off
EM_JS(double, JsCanvasLeft, (), { return document.querySelector("#canvas").getBoundingClientRect().left; });
EM_JS(double, JsCanvasTop, (), { return document.querySelector("#canvas").getBoundingClientRect().top; });
// clang-format on

// The page's own word while nothing can be drawn (lost: 1, back: 0).
// clang-format off
EM_JS(void, JsPictureLost, (int lost), {
    if (typeof window.salvoPictureLost === "function") window.salvoPictureLost(!!lost);
});
// clang-format on

// Whether a key is the game's: only while the page itself or the canvas has the focus. A focused HTML
// control (the cover's "Play here" button, a link, a field) keeps Enter and Space for itself.
// clang-format off
EM_JS(int, JsKeyIsTheGames, (), {
    const focused = document.activeElement;
    return !focused || focused === document.body || focused === document.documentElement ||
        focused === document.querySelector("#canvas") ? 1 : 0;
});
// clang-format on

// clang-format off
EM_JS(int, JsCanVibrate, (), { return typeof navigator.vibrate === "function" ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(void, JsVibrate, (int milliseconds), {
    try {
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});
// clang-format on
// clang-format off
EM_JS(int, JsPrefersReducedMotion, (), {
    return window.matchMedia && window.matchMedia("(prefers-reduced-motion: reduce)").matches ? 1 : 0;
});
// The share sheet where the browser has one, else the clipboard; both answer later, and a refusal
// leaves the code on screen for the player to copy by hand.
EM_JS(int, JsCopyText, (const char* utf8), {
    var text = UTF8ToString(utf8);
    try {
        var clip = function() {
            if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(function() {});
        };
        if (typeof navigator.share === "function") {
            navigator.share({title: "Salvo progress", text: text}).catch(clip);
            return 1;
        }
        if (navigator.clipboard && navigator.clipboard.writeText) {
            clip();
            return 1;
        }
    } catch (e) {
    }
    return 0;
});
// clang-format on

// A page cannot read the clipboard at once: the player pastes the code into the browser's own box.
constexpr const char* PASTE_SCRIPT =
    "(function(){var t=window.prompt('Paste your progress code');return t===null?'':String(t).slice(0,400);})()";

}  // namespace

WebBackend::~WebBackend() {
    // Goes first, because the listeners hold this object's address and a later page event would
    // call into a destroyed object. It removes every listener set through Emscripten's HTML5
    // interface, not just those of this object.
    emscripten_html5_remove_all_event_listeners();
    if (context) {
        GlContext::Destroyed(glContext);
        emscripten_webgl_destroy_context(context);
    }
}

bool WebBackend::Init(const BackendOptions&) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // Not kept after it is shown: keeping it costs a copy a frame, and the page's own capture (what a
    // browser test screenshots) reads what the compositor shows.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context = emscripten_webgl_create_context(CANVAS, &attributes);
    if (context <= 0) {
        lastError = "this browser gives the page no WebGL 2 context (error " + std::to_string(context) + ")";
        context = 0;
        return false;
    }
    emscripten_webgl_make_context_current(context);
    glContext = GlContext::Created();
    Log::Info("web: " + GlContext::Describe());
    FitCanvas();
    ListenToPage();
    SetUpDevice(Device::Instance());
    return true;
}

void WebBackend::StartRenderers() {
    renderersStarted = true;
    if (!renderer.Initialise()) Log::Error("the renderer is not ready: frames show only the clear colour");
    if (!ui.Initialise()) Log::Error("the UI renderer is not ready: no widgets are drawn");
}

void WebBackend::ListenToPage() {
    // Each listener gets this as its user data and casts it back, so the object has to stay at its
    // address while they are registered.
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_touchstart_callback(CANVAS, this, EM_TRUE, &WebBackend::OnTouch);
    // The browser sends a touch's later events to the element it began on, so listening on the
    // canvas is enough even when the finger slides off it.
    emscripten_set_touchmove_callback(CANVAS, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_touchend_callback(CANVAS, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_touchcancel_callback(CANVAS, this, EM_TRUE, &WebBackend::OnTouch);
    emscripten_set_mousedown_callback(CANVAS, this, EM_TRUE, &WebBackend::OnMouse);
    // Moves and releases from the whole window, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(window, this, EM_TRUE, &WebBackend::OnMouse);
    emscripten_set_mouseup_callback(window, this, EM_TRUE, &WebBackend::OnMouse);
    emscripten_set_keydown_callback(window, this, EM_TRUE, &WebBackend::OnKey);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, &WebBackend::OnVisibility);
    emscripten_set_blur_callback(window, this, EM_TRUE, &WebBackend::OnFocus);
    emscripten_set_focus_callback(window, this, EM_TRUE, &WebBackend::OnFocus);
    emscripten_set_resize_callback(window, this, EM_TRUE, &WebBackend::OnResize);
    emscripten_set_webglcontextlost_callback(CANVAS, this, EM_TRUE, &WebBackend::OnContextLost);
    emscripten_set_webglcontextrestored_callback(CANVAS, this, EM_TRUE, &WebBackend::OnContextRestored);
}

// The canvas's drawing buffer: its CSS size (the portrait view, set by the page) times the device's
// pixel ratio, so a phone draws at its real resolution.
void WebBackend::FitCanvas() {
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size(CANVAS, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    glm::ivec2 pixels{static_cast<int>(std::lround(cssWidth * ratio)),
                      static_cast<int>(std::lround(cssHeight * ratio))};
    if (pixels.x <= 0 || pixels.y <= 0) return;  // hidden: keep the last size
    pointer.SetCanvas({static_cast<float>(cssWidth), static_cast<float>(cssHeight)}, static_cast<float>(ratio));
    canvasOrigin = {static_cast<float>(JsCanvasLeft()), static_cast<float>(JsCanvasTop())};
    if (pixels == canvasPixels) return;
    canvasPixels = pixels;
    emscripten_set_canvas_element_size(CANVAS, pixels.x, pixels.y);
    renderer.SetOutputSize(pixels);
    events.resized = true;
}

void WebBackend::SetUpDevice(Device& target) {
    if (device == &target) return;
    device = &target;
    if (JsCanVibrate())
        device->vibration.SetBackend(&WebBackend::Vibrate, this);
    else
        device->vibration.SetAvailable(false);
    device->application.SetPrefersReducedMotion(JsPrefersReducedMotion() != 0);
    device->clipboard.SetBackend({&WebBackend::CopyText, &WebBackend::PasteText, this});
    if (canvasPixels.x > 0) target.screen.SetDisplaySize(canvasPixels.x, canvasPixels.y);
}

std::shared_ptr<AudioDevice> WebBackend::CreateAudioDevice() {
    auto audio = std::make_shared<AudioDevice>();
    std::string why;
    if (auto channels = WebAudioChannels::Open(VOICES, why)) {
        // Fetched before the move below, which leaves channels null.
        const std::string description = channels->Describe();
        audio->OpenOutput(std::move(channels), description);
    } else {
        // The caller still gets an AudioDevice, only without an output opened on it.
        Log::Warning("audio: " + why + "; running without sound");
    }
    return audio;
}

std::shared_ptr<PreferenceStore> WebBackend::CreatePreferenceStore() {
    auto store = std::make_shared<PreferenceStore>();
    store->Open(PreferenceStore::ResolveDataDir(""));
    return store;
}

void WebBackend::PumpEvents(Engine& engine) {
    SetUpDevice(engine.GetDevice());
    if (events.resized) {
        FitCanvas();
        engine.GetDevice().screen.SetDisplaySize(canvasPixels.x, canvasPixels.y);
    }
    const Screen& screen = engine.GetDevice().screen;
    for (const WindowEvents::Pointer& p : events.pointer) {
        InputEventKind kind = p.kind == WindowEvents::Pointer::Kind::DOWN ? InputEventKind::DOWN
                              : p.kind == WindowEvents::Pointer::Kind::UP ? InputEventKind::UP
                                                                          : InputEventKind::MOVE;
        engine.GetInput().Feed({kind, screen.ToRenderPixels(p.position), p.id, p.primary});
    }
    events.FeedKeys(engine.GetInput());
    Application& application = engine.GetDevice().application;
    if (events.focusLost) application.SetFocus(false);
    if (events.focusGained) application.SetFocus(true);
    application.SetFocus(events.hasFocus);
    events.ClearHappenings();
}

void WebBackend::Present(Engine& engine) {
    SetUpDevice(engine.GetDevice());
    if (!context || contextLost) return;
    if (!renderersStarted) StartRenderers();
    const Screen& screen = engine.GetDevice().screen;
    renderer.SetRenderResolution({screen.Width(), screen.Height()});
    builder.Build(engine, frame);
    renderer.Render(frame);
    ui.Render(engine, renderer.OutputSize());
}

bool WebBackend::SaveScreenshot(const std::string& path) {
    Log::Warning("no screenshot written to '" + path + "': in a browser, the page's own capture shows the canvas");
    return false;
}

void WebBackend::LoseFocus() {
    // Hiding a page can bring both a blur and a visibility change; the first one does the work and
    // the second stops here.
    if (!events.hasFocus) return;
    // A finger or button let go while the page is in the background may never be reported, so held
    // pointers are released now.
    pointer.ReleaseAll(events);
    events.focusLost = true;
    events.hasFocus = false;
}

EM_BOOL WebBackend::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    // A cancelled touch falls into the last case and counts as UP, so a touch the browser takes
    // over does not stay held.
    WebPointer::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? WebPointer::Kind::DOWN
                            : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebPointer::Kind::MOVE
                                                                 : WebPointer::Kind::UP;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        // The list also holds fingers that did nothing. With one finger resting and another
        // moving, a move event has two entries and only the moving one passes.
        if (!t.isChanged) continue;
        backend->pointer.Touch(kind, t.identifier, {static_cast<float>(t.targetX), static_cast<float>(t.targetY)},
                               backend->events);
    }
    return EM_TRUE;  // no scrolling, zooming or compatibility mouse events
}

EM_BOOL WebBackend::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    WebPointer::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? WebPointer::Kind::DOWN
                            : type == EMSCRIPTEN_EVENT_MOUSEUP ? WebPointer::Kind::UP
                                                               : WebPointer::Kind::MOVE;
    // Client coordinates less the canvas's place; a press outside the canvas never reaches here (it
    // is the canvas's own listener), moves and releases outside it still end a drag.
    backend->pointer.Mouse(
        kind, glm::vec2{static_cast<float>(e->clientX), static_cast<float>(e->clientY)} - backend->canvasOrigin,
        backend->events);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EM_TRUE : EM_FALSE;  // no text selection by dragging
}

EM_BOOL WebBackend::OnKey(int, const EmscriptenKeyboardEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    if (e->repeat || !JsKeyIsTheGames()) return EM_FALSE;
    const std::string key = e->key;
    if (key == "Escape" || key == "GoBack")
        ++backend->events.backPresses;
    else if (key == " ")
        ++backend->events.pausePresses;
    else if (key == "Enter")
        ++backend->events.confirmPresses;
    else
        return EM_FALSE;
    return EM_TRUE;
}

EM_BOOL WebBackend::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    backend->visible = !e->hidden;
    if (e->hidden) {
        backend->LoseFocus();
    } else if (backend->focused && !backend->contextLost && !backend->events.hasFocus) {
        backend->events.focusGained = true;
        backend->events.hasFocus = true;
    }
    return EM_FALSE;
}

EM_BOOL WebBackend::OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    backend->focused = type == EMSCRIPTEN_EVENT_FOCUS;
    if (!backend->focused) {
        backend->LoseFocus();
    } else if (backend->visible && !backend->contextLost && !backend->events.hasFocus) {
        backend->events.focusGained = true;
        backend->events.hasFocus = true;
    }
    return EM_FALSE;
}

EM_BOOL WebBackend::OnResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<WebBackend*>(self)->events.resized = true;
    return EM_FALSE;
}

// Handled (true), so the browser may give the context back; until then frames run undrawn and the
// game has lost its focus (a battle pauses, as when the page is hidden). Nothing can be drawn, so the
// page says it (and whether the picture comes back at all) over the canvas.
EM_BOOL WebBackend::OnContextLost(int, const void*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    Log::Warning("web: the browser took the WebGL context away; drawing stops until it is given back");
    backend->contextLost = true;
    backend->LoseFocus();
    Notices::Current().Post(PICTURE_NOTICE, "The picture was lost: the game is paused until it returns",
                            NoticeKind::NOTICE_WARNING);
    JsPictureLost(1);
    return EM_TRUE;
}

// The same context object, but empty: its old names are gone, so it counts as a new context.
EM_BOOL WebBackend::OnContextRestored(int, const void*, void* self) {
    auto* backend = static_cast<WebBackend*>(self);
    GlContext::Destroyed(backend->glContext);
    emscripten_webgl_make_context_current(backend->context);
    backend->glContext = GlContext::Created();
    backend->StartRenderers();
    backend->contextLost = false;
    Log::Info("web: WebGL context given back; meshes, textures and programs are made again");
    Notices::Current().Clear(PICTURE_NOTICE);
    JsPictureLost(0);
    // Focus comes back with the picture; a paused battle waits for the player's tap on its pause screen.
    if (backend->visible && backend->focused && !backend->events.hasFocus) {
        backend->events.focusGained = true;
        backend->events.hasFocus = true;
    }
    return EM_TRUE;
}

// Static, with the user pointer unused, because vibration belongs to the page and needs nothing
// from the backend object.
void WebBackend::Vibrate(int milliseconds, void*) { JsVibrate(milliseconds); }

bool WebBackend::CopyText(const std::string& text, void*) { return JsCopyText(text.c_str()) != 0; }

std::string WebBackend::PasteText(void*) {
    const char* text = emscripten_run_script_string(PASTE_SCRIPT);
    return text ? text : "";
}

}  // namespace engine
