#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>  // after a libc header, which defines __GLIBC__
#endif

#include "AppOptions.h"
#include "engine/audio/AudioDevice.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/scene/SceneDump.h"
#include "engine/ui/Canvas.h"
#include "game/GameModules.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/replay/BattleRecorder.h"
#include "game/replay/BattleReplayer.h"
#include "game/replay/BattleStarter.h"
#include "game/replay/ReplayClock.h"
#include "game/replay/ReplayFile.h"
#include "game/replay/ReplayLibrary.h"
#include "game/replay/ReplayTheater.h"
#include "game/screens/UINotice.h"

namespace {

bool HasDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;  // offscreen, kmsdrm, ... chosen on purpose
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::unique_ptr<engine::Clock> MakeClock(const AppOptions& o) {
    if (!o.replayFile.empty()) return std::make_unique<game::ReplayClock>();
    if (o.fixedDt) return std::make_unique<engine::VirtualClock>(*o.fixedDt);
    if (o.headless) return std::make_unique<engine::VirtualClock>(1.0 / 60.0);
    return std::make_unique<engine::RealClock>();
}

// The scene template named by --scene, at the top level. A missing or broken scene is the store's
// warning and leaves an empty scene: the window still opens and the run still ends as asked.
constexpr const char* SCENE_NOTICE = "app.scene";

// What a scene that cannot load leaves on screen instead of nothing: the notice display alone, telling
// the player; the app keeps running.
void ShowSceneError() {
    engine::Notices::Current().Post(SCENE_NOTICE, "The game could not load", engine::NoticeKind::NOTICE_ERROR);
    engine::Object* display = engine::Engine::Current()->GetScene().CreateObject("Notices");
    display->AddComponent<engine::Canvas>()->sortOrder = game::UINotice::CANVAS_SORT_ORDER;
    display->AddComponent<game::UINotice>();
}

void LoadScene(const AppOptions& o, engine::ResourceStore& resources) {
    std::shared_ptr<const engine::Template> scene = engine::Prefab::Load(resources, o.scene);
    if (!scene) {
        engine::Log::Warning("scene '" + o.scene + "' not loaded; showing the player a notice instead");
        ShowSceneError();
        return;
    }
    engine::Prefab::Instantiate(*scene);
}

std::unique_ptr<engine::Backend> MakeBackend(const AppOptions& o) {
    if (o.headless) return std::make_unique<engine::HeadlessBackend>();
    auto sdl = std::make_unique<engine::SdlBackend>();
    sdl->KeepFramePixels(!o.screenshotFile.empty() || !o.screenshotsAt.empty());
    sdl->MeasureFill(o.fillStats);
    return sdl;
}

// `battleSeconds`: with --battle, the seconds since its Play (negative before), which --seconds then
// counts, as --screenshot-at does.
bool ShouldStop(engine::Engine& engine, const AppOptions& o, long long frame, std::optional<double> battleSeconds) {
    if (engine.QuitRequested()) return true;
    if (o.frames && frame >= *o.frames) return true;
    const double seconds = battleSeconds ? *battleSeconds : engine.GetTime().unscaledTime;
    if (o.seconds && seconds >= 0.0 && seconds + 1e-9 >= *o.seconds) return true;
    return false;
}

// A picture --screenshot-at asked for that the run ended before: said, so it is not taken for written.
void WarnOfMissedShots(const AppOptions& o, const std::vector<bool>& taken) {
    for (std::size_t i = 0; i < o.screenshotsAt.size(); ++i)
        if (i >= taken.size() || !taken[i])
            engine::Log::Warning("no screenshot at " + std::to_string(o.screenshotsAt[i].first) + " s written to " +
                                 o.screenshotsAt[i].second + ": the run ended before it");
}

// --screenshot-at: each picture once, from the first frame presented at or after its time.
void SaveDueShots(const AppOptions& o, engine::Backend& backend, double time, std::vector<bool>& taken) {
    taken.resize(o.screenshotsAt.size());
    if (time < 0.0) return;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i] || time + 1e-9 < o.screenshotsAt[i].first) continue;
        taken[i] = true;
        if (backend.SaveScreenshot(o.screenshotsAt[i].second))
            engine::Log::Info("screenshot at " + std::to_string(time) + " s written to " + o.screenshotsAt[i].second);
    }
}

// What the engine runs on: the backend's device set-up, its sound output and preference store or
// the app's defaults (SDL_mixer; the SQLite file in the data folder), the store, the asset kinds and
// every component type the game's templates name.
void SetUpEngine(engine::Engine& engine, const AppOptions& options, engine::Backend& backend,
                 const std::shared_ptr<engine::ResourceStore>& resources, bool ownStore) {
    engine.UseBackend(backend);
    engine::Services::SetResources(resources);
    // Headless runs keep sounds on the virtual clock: silent output, exact clip lengths.
    engine::AudioDevice& audio = engine::AudioDevice::Default();
    audio.Open({.silent = options.headless});
    // Into the process's registry, which the engine's falls back to: the store's workers may still be
    // parsing a template against it while the engine is taken down, before the store itself goes.
    game::RegisterGame(engine::ComponentRegistry::Process(), *resources, audio);
    if (ownStore || engine::Services::HasPreferences()) return;
    auto preferences = std::make_shared<engine::PreferenceStore>();
    preferences->Open(engine::PreferenceStore::ResolveDataDir(options.dataDir));
    engine::Services::SetPreferences(preferences);
}

// Runs the loop until a stop condition; the engine (and every behaviour, then the stores and the
// sound output it holds) is gone when this returns.
// Every battle of a run is kept in the data folder's replays (and in --record's file); a replay
// run and a chosen battle (--battle) record nothing and play on a store of their own.
struct Replays {
    std::optional<game::ReplayLibrary> library;
    std::optional<game::BattleRecorder> recorder;
    std::optional<game::BattleReplayer> replayer;
    std::optional<game::BattleStarter> starter;

    void Record(engine::Engine& engine, const AppOptions& o) {
        const std::string folder = engine::PreferenceStore::ResolveDataDir(o.dataDir) + "/replays";
        library.emplace(std::make_unique<game::FolderShelf>(folder), true);
        recorder.emplace(engine, [this, file = o.recordFile](const game::BattleRecording& recording) {
            library->Keep(recording);
            std::string problem;
            if (!file.empty() && !game::ReplayFile::Save(file, recording, problem))
                engine::Log::Warning("--record '" + file + "' " + problem);
        });
    }
    // Seconds into the replayed battle, none while the game starts up; the game clock otherwise.
    double ShotTime(engine::Engine& engine) const {
        if (starter) return starter->BattleSeconds();
        if (!replayer) return engine.GetTime().unscaledTime;
        return replayer->Playing() || replayer->Over() ? replayer->BattleSeconds() : -1.0;
    }
};

int RunGame(const AppOptions& options, engine::Backend& backend, engine::InputScript& script,
            std::optional<game::BattleRecording> replay) {
    auto resources = options.assetsDir.empty() ? std::make_shared<engine::ResourceStore>()
                                               : std::make_shared<engine::ResourceStore>(options.assetsDir);
    engine::Engine engine(MakeClock(options));
    const bool chosenBattle = options.battleStage > 0;
    SetUpEngine(engine, options, backend, resources, replay.has_value() || chosenBattle);
    Replays replays;
    if (replay)
        replays.replayer.emplace(engine, static_cast<game::ReplayClock&>(engine.GetClock()), std::move(*replay));
    else if (chosenBattle)
        replays.starter.emplace(
            engine, game::BattleStarter::Choice{options.battleStage, options.battleNode, options.leftHanded});
    else
        replays.Record(engine, options);
    LoadScene(options, *resources);
    // On a virtual clock a frame takes no real time, so loads would finish on whichever frame the
    // worker threads happen to reach: waiting for them keeps every run reproducible to the frame.
    const bool virtualClock = options.headless || options.fixedDt.has_value();
    std::optional<game::AutoPlayer> autoPlayer;
    if (options.autoplay)
        autoPlayer.emplace(
            game::AutoPlayer::Settings{options.autoplaySkill, options.seed.value_or(0), options.autoplayStages});
    engine.AddHook(engine::Engine::Phase::FRAME_BEGIN, [&, virtualClock] {
        backend.PumpEvents(engine);
        if (virtualClock) resources->WaitForWorkers();
        resources->Pump();
        script.FeedDue(engine.GetTime().unscaledTime, engine.GetInput(), engine.GetDevice().screen);
        if (autoPlayer) autoPlayer->Tick();
    });
    std::vector<bool> shotsTaken;
    engine.AddHook(engine::Engine::Phase::RENDER, [&] {
        backend.Present(engine);
        SaveDueShots(options, backend, replays.ShotTime(engine), shotsTaken);
    });
    engine::AudioDevice& audio = engine::AudioDevice::Default();
    engine.AddHook(engine::Engine::Phase::FRAME_END, [&] { audio.Update(engine.GetTime().unscaledDeltaTime); });

    // The win and lose screens' Replay shows the battle in this window, in place of the game's frames.
    if (!replay && !chosenBattle)
        game::ReplayTheater::SetHost({[&backend](engine::Engine& e) { backend.Present(e); },
                                      [&backend](engine::Engine& e) { backend.PumpEvents(e); }, resources});
    long long frame = 0;
    const auto battleSeconds = [&]() -> std::optional<double> {
        if (!replays.starter) return std::nullopt;
        return replays.starter->BattleSeconds();
    };
    while (!ShouldStop(engine, options, frame, battleSeconds()) && !(replays.replayer && replays.replayer->Over()) &&
           !(replays.starter && replays.starter->Failed())) {
        if (!game::ReplayTheater::RunFrame(engine)) engine.Frame();
        ++frame;
    }
    game::ReplayTheater::Shutdown();
    WarnOfMissedShots(options, shotsTaken);
    if (autoPlayer) autoPlayer->LogSummary();
    if (options.fillStats)
        if (const auto* sdl = dynamic_cast<const engine::SdlBackend*>(&backend))
            engine::Log::Info(sdl->Fill().Summary());
    int status = 0;
    if (replays.replayer) {
        const auto how = replays.replayer->GetStatus();
        if (how != game::BattleReplayer::Status::MATCHED && how != game::BattleReplayer::Status::STOPPED) {
            std::fprintf(
                stderr, "salvo: %s\n",
                replays.replayer->Over() ? replays.replayer->Verdict().c_str() : "replay: not played to its end");
            status =
                how == game::BattleReplayer::Status::PLAYING || how == game::BattleReplayer::Status::STARTING ? 0 : 1;
        }
    }
    if (replays.starter && replays.starter->Failed()) {
        std::fprintf(stderr, "salvo: --battle %d:%d: %s\n", options.battleStage, options.battleNode,
                     replays.starter->Problem().c_str());
        status = 2;
    }
    if (!options.screenshotFile.empty() && !backend.SaveScreenshot(options.screenshotFile)) {
        std::fprintf(stderr, "salvo: no screenshot written to '%s'\n", options.screenshotFile.c_str());
        status = 1;
    }
    if (!options.dumpSceneFile.empty() && !engine::SceneDump::WriteFile(engine.GetScene(), options.dumpSceneFile))
        status = 1;
    engine::Log::Info("salvo stopped after " + std::to_string(frame) + " frames");
    // A load still parsing on a worker reads the engine's component registry: it finishes before
    // the engine, and the registry with it, goes away.
    resources->WaitForWorkers();
    if (replays.library) replays.library->Wait();
    return status;
}

// One malloc arena for every thread instead of one for each thread that allocates: memory a loader
// thread frees after decoding a picture or a sound would stay in its own arena, which the frame
// thread never draws from (10 MB of the windowed game's peak, the UI atlas's decode among it; with
// two arenas the peak still went one way or the other from run to run). The threads allocate
// little once loaded, so sharing the arena costs no measurable frame time.
void ShareMallocArenas() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    ShareMallocArenas();
    AppOptions options;
    if (auto exitCode = ParseAppOptions(argc, argv, options)) return *exitCode;
    if (!options.logFile.empty()) engine::Log::OpenFile(options.logFile);
    if (!options.headless && !HasDisplay()) {
        std::fprintf(stderr, "salvo: no display found (DISPLAY is not set); run with --headless, or under Xvfb\n");
        return 2;
    }
    if (options.seed) engine::Random::Seed(*options.seed);
    // Read before anything opens, so a script that cannot be used stops the run at once.
    engine::InputScript script;
    if (!options.inputFile.empty() && !script.LoadFile(options.inputFile)) {
        std::fprintf(stderr, "salvo: --input '%s' cannot be used (see the warning above)\n", options.inputFile.c_str());
        return 2;
    }

    // A replay file is outside input: read and checked in full before anything opens.
    std::optional<game::BattleRecording> replay;
    if (!options.replayFile.empty()) {
        game::BattleRecording recording;
        std::string problem;
        if (!game::ReplayFile::Load(options.replayFile, recording, problem)) {
            std::fprintf(stderr, "salvo: --replay '%s' refused: %s\n", options.replayFile.c_str(), problem.c_str());
            return 2;
        }
        // The battle's own screen shape: the camera and every touch depend on it.
        options.windowWidth = recording.screenWidth;
        options.windowHeight = recording.screenHeight;
        replay = std::move(recording);
    }

    std::unique_ptr<engine::Backend> backend = MakeBackend(options);
    engine::BackendOptions backendOptions{options.windowWidth, options.windowHeight, options.fullScreen};
    if (!backend->Init(backendOptions)) {
        auto* sdl = dynamic_cast<engine::SdlBackend*>(backend.get());
        std::fprintf(stderr, "salvo: cannot open a window (%s); run with --headless to play without one\n",
                     sdl ? sdl->LastError().c_str() : "backend failed");
        return 2;
    }

    int status = RunGame(options, *backend, script, std::move(replay));
    engine::Log::CloseFile();
    return status;
}
