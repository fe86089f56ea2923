// The showcase's UI pass as the app draws it: the SDL backend (SDL's offscreen driver unless
// SDL_VIDEODRIVER is set, 540 x 1170, no frame pacing) presenting whole engine frames of
// Scenes/Showcase — 3D pass, UI pass, swap, then waiting for the device so its work is counted —
// once with the canvas shown and once with it hidden. The difference is what the UI costs a frame.
//
// Counters: ui_draws (draw calls of the UI pass), ui_widgets (graphics drawn), ui_textures (distinct
// textures among the draws), ui_runs_unsorted (draws if widgets were only merged with their
// neighbours in hierarchy order), ui_triangles, allocs/frame.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "bench/AllocCounter.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiBatch.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// One window, store and showcase instance for one benchmark run.
class ShowcaseWindow {
public:
    ShowcaseWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetEchoToStderr(false);
        if (!backend.Init(BackendOptions{540, 1170, false})) return;
        backend.SetPacing(false);
        EngineModules::RegisterAssetKinds(store, AudioDevice::Default());
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 60.0));
        root = Prefab::Instantiate(store, "Scenes/Showcase");
        canvas = root ? root->Find("Canvas") : nullptr;
        engine->AddHook(Engine::Phase::FRAME_BEGIN, [this] { store.Pump(); });
        engine->AddHook(Engine::Phase::RENDER, [this] {
            backend.Present(*engine);
            glFinish();
        });
    }
    ~ShowcaseWindow() {
        engine.reset();
        RenderSettings::Current().Reset();
        Device::Instance().Reset();
    }
    bool Ok() const { return canvas != nullptr; }

    SdlBackend backend;
    ResourceStore store;
    std::unique_ptr<Engine> engine;
    Object* root = nullptr;
    Object* canvas = nullptr;
};

std::size_t DistinctTextures(const std::vector<UiDrawCommand>& commands) {
    std::set<const Texture*> textures;
    for (const UiDrawCommand& command : commands) textures.insert(command.texture);
    return textures.size();
}

// What the UI pass of the showcase is made of, built once more off the frame.
void CountBatches(benchmark::State& state, Engine& engine) {
    UiSystem* ui = UiSystem::Find(engine);
    if (!ui) return;
    UiBatch batch;
    ui->BuildBatch(batch);
    UiDrawList list;
    ui->BuildDrawList(list);
    state.counters["ui_widgets"] = ui->BuildStats().graphics;
    state.counters["ui_runs_unsorted"] = static_cast<double>(batch.Commands().size());
    state.counters["ui_textures"] = static_cast<double>(DistinctTextures(list.Commands()));
}

void ShowcaseUiPass(benchmark::State& state) {
    const bool withUi = state.range(0) != 0;
    ShowcaseWindow window;
    if (!window.Ok()) {
        state.SkipWithError("no OpenGL window, or Scenes/Showcase has no Canvas");
        return;
    }
    window.canvas->SetActive(withUi);
    window.engine->RunFrames(30);  // uploads, fonts baked, effects under way
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        window.engine->Frame();
        ++frames;
    }
    const double perFrame = static_cast<double>(std::max<std::uint64_t>(frames, 1));
    state.counters["allocs/frame"] = static_cast<double>(AllocCount() - before) / perFrame;
    state.counters["ui_draws"] = window.backend.UiStats().drawCalls;
    state.counters["ui_triangles"] = static_cast<double>(window.backend.UiStats().triangles);
    state.counters["3d_draws"] = window.backend.Stats().drawCalls;
    CountBatches(state, *window.engine);
}
BENCHMARK(ShowcaseUiPass)->ArgName("ui")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
