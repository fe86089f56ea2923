#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/SdlEventTranslator.h"
#include "engine/backend/sdl/WindowEvents.h"
#include "engine/backend/sdl/WindowSettings.h"
#include "engine/render/Bitmap.h"

struct SDL_Window;

namespace engine {

// The game's window with its OpenGL 3.3 core context (through libepoxy). Works on a desktop, under
// Xvfb, and with SDL_VIDEODRIVER=offscreen (EGL, no X server at all); the offscreen driver is used
// only when named so, never as a silent fallback when there is no display.
class SdlWindow {
public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False when there is no display or no suitable GL; LastError() then says why in one line.
    // Nothing is logged: the caller decides how to tell the player (e.g. suggest --headless).
    bool Open(const WindowSettings& settings);
    void Close();
    bool IsOpen() const { return window != nullptr; }
    const std::string& LastError() const { return lastError; }

    // Reads every pending event. The happenings of the previous poll are forgotten first; the
    // pointer's held state and position carry over.
    const WindowEvents& PollEvents();
    const WindowEvents& Events() const { return events; }

    glm::ivec2 DrawableSize() const;  // pixels
    glm::ivec2 WindowSize() const;    // points
    void SetFullScreen(bool fullScreen);
    void SwapBuffers();
    // Makes this window's context the one GL calls go to (with several windows open).
    void MakeCurrent();

    // Frame pacing: sleeps out what remains of the frame at the target rate (<= 0: no limit).
    void SetTargetFrameRate(int fps) { pacer.SetTargetFrameRate(fps); }
    int TargetFrameRate() const { return pacer.TargetFrameRate(); }
    // Whether swaps wait for the display (asked for and granted).
    bool Vsync() const { return pacer.Vsync(); }
    void WaitForNextFrame();

    // The drawn frame (call after rendering, before SwapBuffers), rows bottom to top.
    Bitmap ReadPixels() const;
    bool SavePng(const std::string& path) const;

    std::string VideoDriver() const;
    SDL_Window* Handle() const { return window; }

private:
    bool Fail(const std::string& why);
    void UpdateGeometry();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    std::uint32_t glContext = 0;  // its number with GlContext
    void* inFlight = nullptr;     // the fence of the last swapped frame (a GLsync)
    bool videoStarted = false;
    std::string lastError;
    WindowEvents events;
    SdlEventTranslator translator;
    FramePacer pacer;
};

}  // namespace engine
