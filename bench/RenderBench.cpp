/*
 * Times frames drawn through OpenGL in one shared window and, without a window, the CPU geometry
 * of lines and particles. The GL benchmarks take window and renderer from a fixture built on first
 * use, and skip with an error if it failed. Fixed scenes go through a hand-filled frame, while the
 * showcase runs an engine whose render hook builds, draws and swaps. Because the renderer is
 * shared, each GL benchmark sets output size and render resolution before it draws.
 */
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "bench/AllocCounter.h"
#include "bench/AllocsPerRun.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/EngineComponents.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/render/Primitives.h"
#include "engine/render/assets/RenderAssetKinds.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/scene/RenderComponents.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/render/scene/RenderSettings.h"

namespace {

using namespace engine;

// One window for the whole run (SDL's offscreen driver unless SDL_VIDEODRIVER is set), 540 x 1170.
struct GlFixture {
    // Declared before the renderer, so the window is destroyed after it and GL objects are
    // released while the window still exists.
    SdlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    bool ok = false;

    GlFixture() {
        // Has to precede opening the window, where SDL picks its video driver; the final 0 keeps a
        // value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetEchoToStderr(false);
        ok = window.Open(WindowSettings{});
        // The renderer stays null on this path, so callers must test `ok` before they use it.
        if (!ok) return;
        renderer = std::make_unique<GlRenderer>();
        ok = renderer->Initialise();
    }
    // Built on the first call, so a run of only the CPU benchmarks opens no window. A failed start
    // is not retried: later callers see the same `ok`.
    static GlFixture& Get() {
        static GlFixture fixture;
        return fixture;
    }
};

struct SeaScene {
    Mesh sea{Primitives::Plane(400, 400, 160, 160)};
    Mesh box{Primitives::Box()};
    Material sky, water, paint;

    SeaScene() {
        sky.shader = ShaderKind::SKY;
        water.shader = ShaderKind::SEA;
        water.colour = {0.04f, 0.26f, 0.46f, 1};
        paint.colour = {0.8f, 0.3f, 0.2f, 1};
    }

    // The frame receives addresses of this object's members, so the scene must outlive the frame's
    // use. Meshes are appended without clearing, so a second call on the same frame would add
    // everything twice.
    void Fill(RenderFrame& frame, int boxes) {
        frame.sky = &sky;
        frame.fog.enabled = true;
        frame.meshes.push_back({&sea, &water, glm::mat4(1)});
        for (int i = 0; i < boxes; ++i) {
            // Rows of ten along x, centred on 0: box 23 is column 3 of row 2, at x = (3 - 4.5) * 4
            // = -6 and z = 10 + 2 * 6 = 22.
            glm::vec3 at{(i % 10 - 4.5f) * 4.0f, 1.0f, 10.0f + (i / 10) * 6.0f};
            frame.meshes.push_back({&box, &paint, glm::translate(glm::mat4(1), at)});
        }
    }
};

CameraView BenchCamera(const glm::ivec2& size) {
    CameraView camera;
    // The cast keeps the division in floats: 540 / 1170 gives about 0.46, where integers would
    // give 0.
    camera.aspect = static_cast<float>(size.x) / size.y;
    camera.position = {0, 6.5f, -13};
    camera.rotation = glm::angleAxis(glm::radians(14.0f), glm::vec3(1, 0, 0));
    return camera;
}

// A whole frame as the loop runs it: render, swap, and wait for the device so its work is counted.
void RenderFrames(benchmark::State& state, bool withScene, float renderScale) {
    GlFixture& gl = GlFixture::Get();
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    glm::ivec2 size = gl.window.DrawableSize();
    gl.renderer->SetOutputSize(size);
    // Only the render resolution is scaled, the output keeps its size: at 0.5, a 540 x 1170 window
    // is rendered at 270 x 585.
    gl.renderer->SetRenderResolution(glm::ivec2(glm::vec2(size) * renderScale));
    SeaScene scene;
    RenderFrame frame;
    frame.camera = BenchCamera(size);
    if (withScene) scene.Fill(frame, 100);
    gl.renderer->Render(frame);  // first frame uploads the meshes
    // Waits for the uploads to finish, so they do not run on into the timed frames.
    glFinish();
    TimeWithAllocs(state, "allocs/frame", [&] {
        // Scene time moves by a fixed step, however long the real frame took, so each run goes
        // through the same sequence of times.
        frame.time += 1.0f / 60.0f;
        gl.renderer->Render(frame);
        gl.window.SwapBuffers();
        glFinish();
    });
    state.counters["draws"] = gl.renderer->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gl.renderer->Stats().triangles);
}

// Comparing the first two cases shows the cost of the scene; comparing the last two shows how much
// of it depends on the number of pixels.
void RenderEmptyFrame(benchmark::State& state) { RenderFrames(state, false, 1.0f); }
void RenderSkySea100Boxes(benchmark::State& state) { RenderFrames(state, true, 1.0f); }
void RenderSkySea100BoxesHalfResolution(benchmark::State& state) { RenderFrames(state, true, 0.5f); }

BENCHMARK(RenderEmptyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderSkySea100Boxes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RenderSkySea100BoxesHalfResolution)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Seconds per frame of `frames` empty frames (clear + swap, waiting for the device).
double EmptyFrameSeconds(GlFixture& gl, int frames) {
    RenderFrame empty;
    // Replaces whatever resolution an earlier benchmark left on the shared renderer; ShowcaseFrame
    // does not set another one afterwards.
    gl.renderer->SetRenderResolution({0, 0});
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        gl.renderer->Render(empty);
        gl.window.SwapBuffers();
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

// The showcase scene as the game runs it: a whole engine frame (particles, lines) with the scene
// gathered into a frame and drawn, then swapped. Reports the empty frame of the same run beside it.
void ShowcaseFrame(benchmark::State& state) {
    GlFixture& gl = GlFixture::Get();
    if (!gl.ok) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    gl.renderer->SetOutputSize(gl.window.DrawableSize());
    double empty = EmptyFrameSeconds(gl, 120);
    ResourceStore store;
    // Registration comes before Prefab::Instantiate, so the asset kinds and component types the
    // scene uses are known when it loads.
    RenderAssetKinds::Register(store);
    EngineComponents::Register();
    RenderComponents::Register();
    // These settings outlive the benchmark, so they are reset before the scene loads and again
    // after the measurement.
    RenderSettings::Current().Reset();
    Engine engine;
    if (!Prefab::Instantiate(store, "Scenes/Showcase")) {
        state.SkipWithError("assets/Scenes/Showcase did not load");
        return;
    }
    RenderFrameBuilder builder;
    RenderFrame frame;
    // The hook holds references to this function's locals, so the engine must not run a frame once
    // they are gone. Each engine.Frame() below draws through it.
    engine.AddHook(Engine::Phase::RENDER, [&] {
        builder.Build(engine, frame);
        gl.renderer->Render(frame);
        gl.window.SwapBuffers();
        glFinish();
    });
    engine.RunFrames(30);  // uploads, and the effects under way
    std::uint64_t allocations = AllocCount();
    auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame();
        ++frames;
    }
    // Taken before the counters are filled, since adding entries to that map can itself allocate.
    allocations = AllocCount() - allocations;
    double showcase = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["empty_ms"] = empty * 1e3;
    state.counters["showcase_ms"] = showcase * 1e3;
    // Above 1 means dearer than an empty frame: 5 ms against 2 ms gives 2.5.
    state.counters["ratio"] = showcase / empty;
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["draws"] = gl.renderer->Stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(gl.renderer->Stats().triangles);
    RenderSettings::Current().Reset();
}
BENCHMARK(ShowcaseFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// CPU side of the per-frame geometry: an aiming arc and an explosion's particles.
void BuildLineRibbon(benchmark::State& state) {
    LineStrip arc;
    // A falling curve: the last point, i = 63, lies at x = 6.3, y = 5 - 0.002 * 3969 = -2.94, z =
    // 37.8.
    for (int i = 0; i < 64; ++i) arc.points.push_back({0.1f * i, 5.0f - 0.002f * i * i, 0.6f * i});
    // Kept outside the timed lambda, so each build gets the same output object and can reuse
    // storage it has already grown.
    MeshData out;
    TimeWithAllocs(state, "allocs/build", [&] {
        arc.BuildRibbon({0, 6, -13}, out);
        benchmark::DoNotOptimize(out.vertices.data());
    });
}
BENCHMARK(BuildLineRibbon);

void BuildParticleQuads(benchmark::State& state) {
    ParticleBatch batch;
    batch.sortFarToNear = state.range(0) != 0;
    // z cycles through 20 to 32, so the list is not in order along it: particle 12 lies at z = 32
    // and particle 13 is back at 20.
    for (int i = 0; i < 500; ++i)
        batch.particles.push_back({{i * 0.01f, i % 7 * 0.3f, 20.0f + i % 13}, 0.5f, glm::vec4(1), i * 3.0f});
    CameraView camera;
    MeshData out;
    TimeWithAllocs(state, "allocs/build", [&] {
        batch.BuildQuads(camera, out);
        benchmark::DoNotOptimize(out.vertices.data());
    });
}
BENCHMARK(BuildParticleQuads)->Arg(0)->Arg(1);

}  // namespace
