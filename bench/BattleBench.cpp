// The battle's per-frame costs: the aim (solution and path of the line), one shell flight step, and
// frames of the firing range with every muzzle of the top weapon tier firing against idle frames of
// the same range.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/AllocCounter.h"
#include "bench/HeadlessGame.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateKind.h"
#include "engine/modules/EngineModules.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/time/Clock.h"
#include "game/battle/Cannon.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/Trajectory.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/core/Tuning.h"

using namespace game;

namespace {

void AllocationsPerIteration(benchmark::State& state, std::uint64_t before, std::uint64_t iterations) {
    state.counters["allocs_per_iter"] =
        iterations ? static_cast<double>(AllocCount() - before) / static_cast<double>(iterations) : 0.0;
}

// One aiming frame's work: the aim solution from the launch point to the marker, then the path
// of the line (about 50 points at the vessel's step), into a line that already holds a path.
void AimingFrame(benchmark::State& state) {
    engine::LineRenderer line;
    const glm::vec3 launch{0.0f, 1.2f, 2.2f};
    glm::vec3 marker{-4.0f, 0.2f, 20.0f};
    int frame = 0;
    Trajectory::DrawPath(line, launch, {0, 0, 1}, 20.0f, 0.8f, 3.0f, 0.05f);
    std::uint64_t n = 0, before = AllocCount();
    for (auto _ : state) {
        // The marker wanders a little, as under a finger.
        marker.x = -4.0f + 0.01f * static_cast<float>(++frame % 100);
        BallisticSolution shot = Trajectory::Solve(launch, marker, 4.5f, -9.81f);
        Trajectory::DrawPath(line, launch, shot.direction, shot.v0, shot.angle, shot.time, 0.05f, -9.81f);
        benchmark::DoNotOptimize(line.points.data());
        ++n;
    }
    AllocationsPerIteration(state, before, n);
    state.counters["points"] = line.PositionCount();
}
BENCHMARK(AimingFrame);

// One flight step of a shell: the point on its parabola from the moving muzzle, the turn and the
// move, and the swept check of the step against every volume in play (range(0) targets).
void ShellFlightStep(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
    engine::Scene& scene = engine.GetScene();
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object* target = scene.CreateObject("target");
        target->tag = "Enemy";
        target->SetPosition(
            {static_cast<float>(i % 10) * 6.0f - 30.0f, 0.0f, 30.0f + static_cast<float>(i / 10) * 8.0f});
        target->AddComponent<engine::BoxVolume>()->size = {2.0f, 2.0f, 5.0f};
    }
    engine::Object* muzzle = scene.CreateObject("muzzle");
    engine::Object* shellObject = scene.CreateObject("shell");
    shellObject->AddComponent<engine::SphereVolume>()->radius = 0.35f;
    auto* shell = shellObject->AddComponent<Cannon>();
    BallisticSolution shot = Trajectory::Solve({0, 1, 0}, {0, 0.2f, 25.0f}, 4.5f);
    float t = 0.0f;
    glm::vec3 previous = muzzle->Position();
    std::uint64_t n = 0, before = AllocCount();
    for (auto _ : state) {
        // Staying below the targets' rows: a step that never hits, as almost every step of a flight.
        t = t + 1.0f / 60.0f > shot.time * 0.5f ? 0.0f : t + 1.0f / 60.0f;
        glm::vec3 p = Trajectory::PointAt(muzzle->Position(), shot, t);
        Trajectory::FlyTo(*shellObject, p);
        benchmark::DoNotOptimize(shell->SweepTo(previous, p));
        previous = p;
        ++n;
    }
    AllocationsPerIteration(state, before, n);
}
BENCHMARK(ShellFlightStep)->Arg(0)->Arg(20)->Arg(100);

// The firing range on the headless loop with the real vessel template at weapon level 12.
class RangeRun : public HeadlessGame {
public:
    RangeRun() : HeadlessGame(std::make_unique<engine::VirtualClock>(1.0 / 60.0)) {
        engine::Prefab::Instantiate(*store, "Scenes/Range", nullptr);
        engine->RunFrames(2);
        vessel = engine->GetScene().FindObjectOfType<PlayerControl>();
        GameManager* game = GameManager::Instance();
        if (!game || !vessel) return;
        game->SetUpgradeWeapon(12);
        vessel->UpgradeWeapon();
    }
    // Presses as soon as the gun is ready and releases two frames later: a volley every 1.5 s.
    void FiringFrame() {
        engine::Input& input = engine->GetInput();
        if (vessel->reloadCD >= Tuning::Current().reloadSeconds && !vessel->isHold)
            input.Feed({engine::InputEventKind::DOWN, {270, 500}});
        else if (vessel->isHold)
            input.Feed({engine::InputEventKind::UP, {270, 500}});
        engine->Frame();
    }
    int Flying() const {
        int n = 0;
        for (const auto& shell : vessel->CurrentTier()->cannon) n += shell->GetObject().ActiveSelf() ? 1 : 0;
        return n;
    }
    PlayerControl* vessel = nullptr;
};

void RangeFrameIdle(benchmark::State& state) {
    RangeRun range;
    if (!range.vessel) return state.SkipWithError("the range has no vessel");
    range.engine->RunFrames(120);
    for (auto _ : state) range.engine->Frame();
}
BENCHMARK(RangeFrameIdle)->Unit(benchmark::kMicrosecond);

void RangeFrameTopTierFiring(benchmark::State& state) {
    RangeRun range;
    if (!range.vessel) return state.SkipWithError("the range has no vessel");
    for (int i = 0; i < 240; ++i) range.FiringFrame();
    int flying = 0;
    std::uint64_t frames = 0, before = AllocCount();
    for (auto _ : state) {
        range.FiringFrame();
        flying += range.Flying();
        ++frames;
    }
    // Effects are made for every volley (fire, splashes, explosions): those allocate, flights do not.
    AllocationsPerIteration(state, before, frames);
    state.counters["muzzles"] = static_cast<double>(range.vessel->CurrentTier()->muzzle.size());
    state.counters["shells_in_flight"] = frames ? static_cast<double>(flying) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(RangeFrameTopTierFiring)->Unit(benchmark::kMicrosecond);

}  // namespace
