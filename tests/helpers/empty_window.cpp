// The floor a windowed run of the game is measured against: an SDL window with an OpenGL context
// that only clears and swaps, paced like the game's window, for a number of seconds.
//   empty_window SECONDS [WIDTHxHEIGHT]
// Prints "frames N seconds S fps F" on exit. scripts/frame-pace.sh runs it beside the game.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/backend/sdl/SdlWindow.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    engine::WindowSettings settings;
    if (argc > 2) std::sscanf(argv[2], "%dx%d", &settings.width, &settings.height);
    engine::SdlWindow window;
    if (!window.Open(settings)) {
        std::fprintf(stderr, "empty_window: %s\n", window.LastError().c_str());
        return 2;
    }
    window.SetTargetFrameRate(60);
    const auto start = std::chrono::steady_clock::now();
    long frames = 0;
    double elapsed = 0.0;
    while (elapsed < seconds) {
        window.PollEvents();
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window.SwapBuffers();
        window.WaitForNextFrame();
        ++frames;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    std::printf("frames %ld seconds %.2f fps %.1f\n", frames, elapsed, frames / elapsed);
    return 0;
}
