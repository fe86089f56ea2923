#include "engine/backend/sdl/SdlWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/backend/sdl/PngFile.h"
#include "engine/core/Log.h"
#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

// A frame the device has not drawn after this long is not waited for any longer (a hung driver
// must not hang the game).
constexpr GLuint64 FENCE_WAIT_NANOSECONDS = 1000000000;

void RequestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

Uint32 WindowFlags(const WindowSettings& settings) {
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    return flags;
}

// With no display SDL quietly falls back to its offscreen driver; drawing where nobody sees it is
// only wanted when asked for by name (tests, screenshots on a server).
bool DriverWasChosen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    return asked && SDL_strcasecmp(asked, name.c_str()) == 0;
}

}  // namespace

SdlWindow::~SdlWindow() { Close(); }

bool SdlWindow::Fail(const std::string& why) {
    lastError = why;
    Close();
    return false;
}

bool SdlWindow::Open(const WindowSettings& settings) {
    Close();
    // Touches arrive as finger events and the mouse as mouse events; no made-up copies either way.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(std::string("no display available: ") + SDL_GetError());
    videoStarted = true;
    if (!DriverWasChosen()) return Fail("no display available");
    RequestContext();
    window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                              settings.height, WindowFlags(settings));
    if (!window) return Fail(std::string("cannot open a window: ") + SDL_GetError());
    context = SDL_GL_CreateContext(window);
    if (!context) return Fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    glContext = GlContext::Created();
    const bool vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) SDL_GL_SetSwapInterval(0);
    if (settings.vsync && !vsync) Log::Info("vsync is not available here; frames are paced by the clock");
    pacer.SetVsync(vsync);
    UpdateGeometry();
    Log::Info("window " + std::to_string(DrawableSize().x) + "x" + std::to_string(DrawableSize().y) + " on '" +
              VideoDriver() + "', " + GlContext::Describe() + (vsync ? ", vsync" : ", no vsync"));
    return true;
}

void SdlWindow::Close() {
    // The fence is a name of this window's context: deleting it from another would hit theirs.
    if (inFlight && context && GlContext::Current() == glContext) glDeleteSync(static_cast<GLsync>(inFlight));
    inFlight = nullptr;
    if (context) {
        GlContext::Destroyed(glContext);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
}

void SdlWindow::MakeCurrent() {
    if (context && SDL_GL_MakeCurrent(window, context) == 0) GlContext::MadeCurrent(glContext);
}

void SdlWindow::UpdateGeometry() {
    translator.SetGeometry(WindowSize(), DrawableSize());
    events.drawableSize = DrawableSize();
}

const WindowEvents& SdlWindow::PollEvents() {
    events.ClearHappenings();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateGeometry();
        translator.Translate(event, events);
    }
    return events;
}

glm::ivec2 SdlWindow::DrawableSize() const {
    glm::ivec2 size{0};
    if (window) SDL_GL_GetDrawableSize(window, &size.x, &size.y);
    return size;
}

glm::ivec2 SdlWindow::WindowSize() const {
    glm::ivec2 size{0};
    if (window) SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
}

void SdlWindow::SetFullScreen(bool fullScreen) {
    if (!window) return;
    if (SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("cannot change full-screen mode: ") + SDL_GetError());
    UpdateGeometry();
}

// Some drivers never hold the swap back (Mesa's software renderer on the offscreen driver, or with
// vsync off): the CPU then queues frames faster than they are drawn and the queue's memory grows
// without bound. Waiting for the frame before this one keeps at most two frames in flight while the
// CPU still prepares one as the last is drawn.
void SdlWindow::SwapBuffers() {
    if (!window) return;
    SDL_GL_SwapWindow(window);
    if (inFlight) {
        glClientWaitSync(static_cast<GLsync>(inFlight), GL_SYNC_FLUSH_COMMANDS_BIT, FENCE_WAIT_NANOSECONDS);
        glDeleteSync(static_cast<GLsync>(inFlight));
    }
    inFlight = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void SdlWindow::WaitForNextFrame() {
    double now = static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
    double sleep = pacer.EndFrame(now);
    if (sleep > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
}

Bitmap SdlWindow::ReadPixels() const {
    glm::ivec2 size = DrawableSize();
    if (!context || size.x <= 0 || size.y <= 0) return {};
    Bitmap bitmap = Bitmap::Filled(size.x, size.y, glm::u8vec4(0));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bitmap.pixels.data());
    GlContext::CheckErrors("reading the frame");
    return bitmap;
}

bool SdlWindow::SavePng(const std::string& path) const {
    Bitmap frame = ReadPixels();
    if (frame.IsEmpty()) {
        Log::Warning("no frame to save to '" + path + "'");
        return false;
    }
    return PngFile::Write(frame, path);
}

std::string SdlWindow::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "none";
}

}  // namespace engine
