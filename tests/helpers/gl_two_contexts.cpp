// Draws one mesh and one texture from two GL contexts in turn, then with one of them closed, then
// in a context opened after both were closed (as when a phone or a browser loses the context and
// gives a new one). Each check prints "ok NAME" or "FAIL NAME: why"; GlContextTest reads them.
//   gl_two_contexts        (exit 0: all passed, 1: a check failed, 3: no window could be opened)
#include <epoxy/gl.h>

#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlRenderer.h"

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace engine;

constexpr int SIZE = 64;
int failures = 0;

void Check(bool ok, const std::string& name, const std::string& why = {}) {
    if (!ok) ++failures;
    std::printf(ok ? "ok %s\n" : "FAIL %s: %s\n", name.c_str(), why.c_str());
}

struct Shared {
    Mesh box{Primitives::Box(), "box"};
    std::shared_ptr<Texture> stripes;
    Material red;
    Shared() {
        Bitmap pixels = Bitmap::Filled(2, 2, glm::u8vec4(255));
        pixels.Set(0, 0, {255, 255, 0, 255});
        stripes = std::make_shared<Texture>(std::move(pixels), "stripes");
        red.shader = ShaderKind::UNLIT;
        red.colour = {1, 0, 0, 1};
        red.mainTexture = stripes;
    }
    // The box fills the middle of the view; the clear colour is blue.
    RenderFrame Frame() {
        RenderFrame frame;
        frame.clearColour = {0, 0, 1, 1};
        frame.camera.aspect = 1.0f;
        frame.camera.position = {0, 0, -4};
        frame.meshes.push_back({&box, &red, glm::mat4(1.0f)});
        return frame;
    }
};

struct View {
    SdlWindow window;
    GlRenderer renderer;

    bool Open() {
        WindowSettings settings;
        settings.width = settings.height = SIZE;
        settings.highDpi = false;
        settings.vsync = false;
        if (!window.Open(settings)) return false;
        renderer.SetOutputSize(window.DrawableSize());
        return renderer.Initialise();
    }
};

// Draws in `view` and says whether the middle came out red, with no GL error logged.
void DrawAndCheck(View& view, Shared& shared, const std::string& name) {
    view.window.MakeCurrent();
    LogCapture log;
    view.renderer.Render(shared.Frame());
    Bitmap frame = view.window.ReadPixels();
    glm::u8vec4 middle = frame.IsEmpty() ? glm::u8vec4(0) : frame.At(SIZE / 2, SIZE / 2);
    const bool red = middle.x > 200 && middle.y < 60 && middle.z < 60;
    Check(red && view.renderer.Stats().drawCalls == 1, name + "_draws_the_box",
          "middle " + std::to_string(middle.x) + "," + std::to_string(middle.y) + "," + std::to_string(middle.z) +
              ", draws " + std::to_string(view.renderer.Stats().drawCalls));
    Check(log.Count(LogLevel::ERROR) == 0, name + "_logs_no_gl_error", log.All());
}

// A fresh error raised on purpose must still be reported in the current context.
void CheckErrorsAreHeard(const std::string& name) {
    LogCapture log;
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_INVALID_ENUM);  // not a capability: GL_INVALID_ENUM
    const bool heard = !GlContext::CheckErrors("a deliberate error") && log.Count(LogLevel::ERROR) == 1;
    Check(heard, name, log.All());
}

}  // namespace

int main() {
    Log::SetEchoToStderr(false);
    Shared shared;
    auto first = std::make_unique<View>();
    auto second = std::make_unique<View>();
    if (!first->Open() || !second->Open()) {
        std::printf("no window: %s%s\n", first->window.LastError().c_str(), second->window.LastError().c_str());
        return 3;
    }
    DrawAndCheck(*first, shared, "first");
    DrawAndCheck(*second, shared, "second");
    DrawAndCheck(*first, shared, "first_again");
    {
        // Behind the camera and off to the side: left out, not drawn.
        RenderFrame frame = shared.Frame();
        frame.meshes.push_back({&shared.box, &shared.red, glm::translate(glm::mat4(1.0f), {0, 0, -20})});
        frame.meshes.push_back({&shared.box, &shared.red, glm::translate(glm::mat4(1.0f), {40, 0, 0})});
        first->renderer.Render(frame);
        const RenderStats& stats = first->renderer.Stats();
        Check(stats.drawCalls == 1 && stats.culled == 2, "meshes_out_of_view_are_not_drawn",
              std::to_string(stats.drawCalls) + " draws, " + std::to_string(stats.culled) + " culled");
    }
    Check(shared.box.Gpu().CopyCount() == 2, "one_copy_per_context");

    {
        // A mesh drawn in both, freed while the first is current: the second's names wait for it.
        Mesh passing{Primitives::Box(), "passing"};
        RenderFrame frame = shared.Frame();
        frame.meshes[0].mesh = &passing;
        second->window.MakeCurrent();
        second->renderer.Render(frame);
        first->window.MakeCurrent();
        first->renderer.Render(frame);
    }
    Check(GlContext::PendingReleases() == 3, "release_in_another_context_waits",
          std::to_string(GlContext::PendingReleases()) + " waiting");
    second->window.MakeCurrent();
    Check(GlContext::PendingReleases() == 0, "waiting_release_done_in_its_context");

    first->window.MakeCurrent();
    first.reset();  // closes its window while it is current
    second->window.MakeCurrent();
    CheckErrorsAreHeard("closing_one_window_keeps_the_others_error_checks");
    DrawAndCheck(*second, shared, "second_after_the_first_closed");
    Check(shared.box.Gpu().CopyCount() == 1, "closed_contexts_copy_dropped");

    // Lost and made again: the same renderer and mesh in a brand-new context.
    second->window.Close();
    if (!second->window.Open([] {
            WindowSettings s;
            s.width = s.height = SIZE;
            s.highDpi = false;
            s.vsync = false;
            return s;
        }())) {
        Check(false, "reopen", second->window.LastError());
        return 1;
    }
    DrawAndCheck(*second, shared, "remade_context");
    CheckErrorsAreHeard("remade_context_error_checks");
    return failures == 0 ? 0 : 1;
}
