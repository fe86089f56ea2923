/*
 * Turns one clock reading per frame into game and real time, then carries that time through hooks,
 * fixed steps, scene, routines and tweens in a set order. The list of live engines and the current
 * pointer are shared by the whole process, and construction, destruction and every frame keep them
 * up to date. Uneven frames reach physics as equal steps, with the remainder kept for the next
 * frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/backend/Backend.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/core/Random.h"
#include "engine/device/Device.h"

namespace engine {
namespace {
// Atomic: worker threads may ask which engine runs (a template parse reaching the registry).
std::atomic<Engine*> current{nullptr};
// Every live engine, oldest first: when the current one goes, the newest left takes over.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}
// Accumulated float steps land a hair short of whole values; a wait of 1 s at 60 fps is due at
// frame 60, not 61.
constexpr double TIME_EPSILON = 1e-7;
}  // namespace

Engine::Engine(std::unique_ptr<Clock> engineClock)
    : device(Device::Unattached()),
      random(Random::UnattachedGenerator()),
      clock(engineClock ? std::move(engineClock) : std::make_unique<VirtualClock>()) {
    context.InheritFrom(EngineContext::Process());
    Notices::Of(context);
    notices = context.FindShared<Notices>();
    LiveEngines().push_back(this);
    current = this;
    // Made last, so code that asks for the current engine while the scene is built gets this one.
    scene = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
    // Whatever the scene's behaviours reach while they go is this engine's.
    Engine* running = current.exchange(this);
    // Emptied by hand rather than left to the member destructors, because current must still name
    // this engine while they go.
    scene.reset();
    routines.StopAll();
    context.Clear();
    std::erase(LiveEngines(), this);
    // With A, B and C alive and C current, destroying A leaves C current, while destroying C hands
    // over to B.
    current = running != this ? running : LiveEngines().empty() ? nullptr : LiveEngines().back();
}

Engine* Engine::Current() { return current.load(); }

void Engine::UseBackend(Backend& backend) {
    backend.SetUpDevice(device);
    // A null result is not passed on: Set would empty the slot and lose the inherited object.
    if (auto audio = backend.CreateAudioDevice()) context.Set(std::move(audio), EngineContext::Inherit::INHERIT_NONE);
    if (auto preferences = backend.CreatePreferenceStore())
        context.Set(std::move(preferences), EngineContext::Inherit::INHERIT_NONE);
}

// Real time takes the whole gap; game time is capped first, then scaled. With a cap of 0.1 and a
// scale of 0.5, a gap of 0.25 s adds 0.25 to unscaledTime but 0.05 to time. A clock that goes back
// counts as no time passed.
void Engine::AdvanceClock() {
    double now = clock->NextFrameTime();
    double realDelta = std::max(0.0, now - lastClock);
    lastClock = now;
    time.unscaledDeltaTime = static_cast<float>(realDelta);
    time.unscaledTime += realDelta;
    double clamped = std::min(realDelta, static_cast<double>(time.maximumDeltaTime));
    time.deltaTime = static_cast<float>(clamped * time.timeScale);
    time.time += clamped * time.timeScale;
    ++time.frameCount;
    PublishTime();
}

// What the log and the waiting routines read of this frame's clock.
void Engine::PublishTime() {
    Log::SetFrame(time.frameCount);
    routines.frame = time.frameCount;
    routines.gameTime = time.time + TIME_EPSILON;
    routines.realTime = time.unscaledTime + TIME_EPSILON;
}

void Engine::RestoreTime(const TimeState& state, double lastReading) {
    time = state;
    lastClock = lastReading;
    PublishTime();
}

void Engine::SkipClockGap() { lastClock = std::max(lastClock, clock->NextFrameTime()); }

void Engine::RunFixedSteps() {
    time.fixedAccumulator += time.deltaTime;
    const double step = time.fixedDeltaTime;
    // With a step of 0.02 and 0.055 accumulated, two steps run and 0.015 stays. A step of zero
    // would never use the accumulator up, hence the second test.
    while (time.fixedAccumulator + TIME_EPSILON >= step && step > 0.0) {
        time.fixedAccumulator -= step;
        time.fixedTime += step;
        ++time.fixedStepCount;
        time.inFixedStep = true;
        physics.FixedStep(*scene);
        routines.fixedStep = time.fixedStepCount;
        routines.RunFixedStep();
        time.inFixedStep = false;
    }
    // The epsilon can let a step run slightly early, leaving a tiny negative remainder.
    if (time.fixedAccumulator < 0.0) time.fixedAccumulator = 0.0;
}

void Engine::Frame() {
    current = this;
    AdvanceClock();
    RunHooks(Phase::FRAME_BEGIN);
    input.BeginFrame();
    RunHooks(Phase::UI_EVENTS);
    RunFixedSteps();
    scene->RunStarts();
    scene->RunUpdates();
    routines.RunFramePhase();
    tweens.Update(time.deltaTime, time.unscaledDeltaTime);
    scene->RunLateUpdates();
    RunHooks(Phase::RENDER);
    scene->RunDestroys();
    RunHooks(Phase::FRAME_END);
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count && !QuitRequested(); ++i) Frame();
}

void Engine::RequestQuit() { device.application.Quit(); }
bool Engine::QuitRequested() const { return device.application.IsQuitRequested(); }

int Engine::AddHook(Phase phase, std::function<void()> hook) {
    hooks.push_back({nextHook, phase, std::move(hook)});
    return nextHook++;
}

void Engine::RemoveHook(int id) {
    std::erase_if(hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunHooks(Phase phase) {
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].phase == phase) hooks[i].run();
}

}  // namespace engine
