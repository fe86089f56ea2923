// The main menu and the shop as the game draws them: the whole main scene on the SDL backend (SDL's
// offscreen driver unless SDL_VIDEODRIVER is set, 540 x 960, no frame pacing), started up to the
// menu on a virtual clock, then frames of the menu or of the shop (opened through the screen manager,
// its turntable turning) — 3D pass, UI pass, swap, then waiting for the device so its work is
// counted — once with the canvas shown and once hidden. The difference is what the screen's UI
// costs a frame.
//
// Counters: ui_draws (draw calls of the UI pass), ui_triangles, 3d_draws, allocs/frame.
//
// ScreenUiBuild times the CPU side of the same UI pass alone: laying the screen out and building its
// draw list, as the renderer does every frame (ui_widgets: graphics drawn).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "bench/AllocCounter.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/time/Clock.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "game/core/GameRun.h"
#include "game/screens/UIManager.h"

using namespace game;

namespace {

using namespace engine;

// The game started up to its main menu in a window, for one benchmark run.
class GameWindow {
public:
    GameWindow() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetEchoToStderr(false);
        if (!backend.Init(BackendOptions{540, 960, false})) return;
        backend.SetPacing(false);
        GameRun::Begin();
        resources = std::make_shared<ResourceStore>();
        Services::SetResources(resources);
        EngineModules::RegisterAssetKinds(*resources, AudioDevice::Default());
        Services::SetPreferences(std::make_shared<PreferenceStore>());
        engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(1.0 / 60.0));
        engine->AddHook(Engine::Phase::FRAME_BEGIN, [this] {
            resources->WaitForWorkers();
            resources->Pump();
        });
        engine->AddHook(Engine::Phase::RENDER, [this] {
            backend.Present(*engine);
            glFinish();
        });
        if (!Prefab::Instantiate(*resources, "Scenes/Main")) return;
        for (int frame = 0; frame < 600 && !InMenu(); ++frame) engine->Frame();
    }
    ~GameWindow() {
        engine.reset();
        Services::Reset();
        RenderSettings::Current().Reset();
        Device::Instance().Reset();
    }
    UIManager* Screens() const { return UIManager::Instance(); }
    bool InMenu() const {
        UIManager* ui = Screens();
        return ui && ui->StartupsDone() > 0 && ui->currState == UISTATE::MENU && !ui->IsChangePending();
    }
    // Switches to `state` and lets its opening animation end.
    bool Show(UISTATE state) {
        Screens()->UIState(state, 0.0f);
        engine->RunFrames(60);
        return Screens()->currState == state;
    }

    SdlBackend backend;
    std::shared_ptr<ResourceStore> resources;
    std::unique_ptr<Engine> engine;
};

void ScreenFrame(benchmark::State& state) {
    const bool shop = state.range(0) != 0;
    const bool withUi = state.range(1) != 0;
    GameWindow window;
    if (!window.engine || !window.InMenu()) {
        state.SkipWithError("no OpenGL window, or the game never reached its main menu");
        return;
    }
    if (!window.Show(shop ? UISTATE::SHOP : UISTATE::MENU)) {
        state.SkipWithError("the screen did not open");
        return;
    }
    window.Screens()->canvas->SetActive(withUi);
    window.engine->RunFrames(10);
    std::uint64_t frames = 0;
    const std::uint64_t before = AllocCount();
    for (auto _ : state) {
        window.engine->Frame();
        ++frames;
    }
    const double perFrame = static_cast<double>(frames ? frames : 1);
    state.counters["allocs/frame"] = static_cast<double>(AllocCount() - before) / perFrame;
    state.counters["ui_draws"] = window.backend.UiStats().drawCalls;
    state.counters["ui_triangles"] = static_cast<double>(window.backend.UiStats().triangles);
    state.counters["3d_draws"] = window.backend.Stats().drawCalls;
}
BENCHMARK(ScreenFrame)
    ->ArgNames({"shop", "ui"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void ScreenUiBuild(benchmark::State& state) {
    const bool shop = state.range(0) != 0;
    GameWindow window;
    if (!window.engine || !window.InMenu() || !window.Show(shop ? UISTATE::SHOP : UISTATE::MENU)) {
        state.SkipWithError("the game never showed the screen");
        return;
    }
    UiSystem* ui = UiSystem::Find(*window.engine);
    if (!ui) {
        state.SkipWithError("no UI system");
        return;
    }
    UiDrawList list;
    for (auto _ : state) {
        ui->BuildDrawList(list);
        benchmark::DoNotOptimize(list.Commands().data());
    }
    state.counters["ui_draws"] = static_cast<double>(list.Commands().size());
    state.counters["ui_widgets"] = ui->BuildStats().graphics;
}
BENCHMARK(ScreenUiBuild)->ArgName("shop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
