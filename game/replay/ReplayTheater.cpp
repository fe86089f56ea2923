#include "game/replay/ReplayTheater.h"

#include "engine/core/Engine.h"
#include "engine/core/Notices.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "game/core/DevLog.h"
#include "game/replay/BattleReplayer.h"
#include "game/replay/ReplayClock.h"
#include "game/replay/ReplayOverlay.h"

namespace game {
namespace {
// Frame thread only: the host's loop and the buttons that ask for a replay run there.
struct Stage {
    std::optional<ReplayTheater::Host> host;
    std::optional<BattleRecording> requested;
    std::unique_ptr<ReplayTheater> showing;
};
Stage& TheStage() {
    static Stage stage;
    return stage;
}
}  // namespace

void ReplayTheater::SetHost(Host host) { TheStage().host = std::move(host); }
bool ReplayTheater::HasHost() { return TheStage().host.has_value(); }

void ReplayTheater::Shutdown() {
    Stage& stage = TheStage();
    stage.showing.reset();
    stage.requested.reset();
    stage.host.reset();
}
bool ReplayTheater::Showing() { return TheStage().showing != nullptr; }

void ReplayTheater::Request(const BattleRecording& recording) {
    if (!HasHost() || Showing()) return;
    TheStage().requested = recording;
}

ReplayTheater::~ReplayTheater() {
    // The replay's behaviours go while their own engine is the running one.
    replayer.reset();
    engine.reset();
}

bool ReplayTheater::RunFrame(engine::Engine& game) {
    Stage& stage = TheStage();
    if (!stage.showing && stage.requested) {
        std::unique_ptr<ReplayTheater> theater(new ReplayTheater());
        const bool opened = theater->Open(*stage.requested);
        stage.requested.reset();
        if (opened) stage.showing = std::move(theater);
        game.SkipClockGap();
    }
    ReplayTheater* theater = stage.showing.get();
    if (!theater) return false;
    theater->HandleTouches(game);
    for (int i = 0; i < theater->speed && !theater->closing && !theater->replayer->Over(); ++i)
        theater->engine->Frame();
    if (theater->closing || theater->replayer->Over()) {
        theater->Close(game);
        return true;
    }
    stage.host->present(*theater->engine);
    return true;
}

// The replay's engine: the main scene on a store of its own, started up to its menu at once, then
// the overlay; the first frame shown is the battle's first.
bool ReplayTheater::Open(const BattleRecording& recording) {
    const Host& host = *TheStage().host;
    auto clock = std::make_unique<ReplayClock>();
    ReplayClock& clockRef = *clock;
    engine = std::make_unique<engine::Engine>(std::move(clock));
    engine::Services::SetResources(host.resources);
    engine::ResourceStore* resources = host.resources.get();
    engine->AddHook(engine::Engine::Phase::FRAME_BEGIN, [resources] {
        resources->WaitForWorkers();
        resources->Pump();
    });
    replayer = std::make_unique<BattleReplayer>(*engine, clockRef, recording);
    std::shared_ptr<const engine::Template> scene = engine::Prefab::Load(*resources, SCENE);
    std::shared_ptr<const engine::Template> layer = engine::Prefab::Load(*resources, OVERLAY);
    if (!scene) {
        DevLog::LogWarning("replay: the main scene did not load; nothing to show");
        return false;
    }
    engine::Prefab::Instantiate(*scene);
    while (!replayer->Playing() && !replayer->Over()) engine->Frame();
    if (layer)
        if (engine::Object* made = engine::Prefab::Instantiate(*layer)) overlay = made->GetComponent<ReplayOverlay>();
    if (!overlay) DevLog::LogWarning("replay: no overlay (" + std::string(OVERLAY) + "); Back still ends it");
    DevLog::Log("replay: showing the battle of stage " + std::to_string(recording.stage));
    return replayer->Playing();
}

// The player's touches, pumped into the standing game's input and taken back out of it there, so
// the game never sees them: a tap that starts and ends on a control works it, the back key closes.
void ReplayTheater::HandleTouches(engine::Engine& game) {
    TheStage().host->pumpEvents(game);
    for (const engine::InputEvent& e : game.GetInput().TakePending()) {
        if (e.kind == engine::InputEventKind::BACK) closing = true;
        if (!overlay || !e.primary) continue;
        if (e.kind == engine::InputEventKind::DOWN) {
            pressedSpeed = overlay->HitsSpeed(e.position);
            pressedBack = overlay->HitsBack(e.position);
        } else if (e.kind == engine::InputEventKind::UP) {
            if (pressedBack && overlay->HitsBack(e.position)) closing = true;
            if (pressedSpeed && overlay->HitsSpeed(e.position)) {
                speed = speed == 1 ? FAST : 1;
                overlay->ShowSpeed(speed);
            }
            pressedSpeed = pressedBack = false;
        }
    }
}

void ReplayTheater::Close(engine::Engine& game) {
    if (!replayer->Over()) replayer->Stop();
    const bool parted = replayer->GetStatus() == BattleReplayer::Status::PARTED ||
                        replayer->GetStatus() == BattleReplayer::Status::FAILED;
    const std::uint32_t frame = replayer->Frame();
    DevLog::Log("replay: closed; back to the battle's end screen");
    std::unique_ptr<ReplayTheater> gone = std::move(TheStage().showing);
    gone.reset();
    game.SkipClockGap();
    // The player hears why the replay stopped short: this game no longer plays that battle the same.
    if (parted)
        engine::Notices::Current().Post(NOTICE_KEY,
                                        "This replay stopped at frame " + std::to_string(frame) +
                                            ": the game no longer plays that battle the same way.",
                                        engine::NoticeKind::NOTICE_WARNING);
}

}  // namespace game
