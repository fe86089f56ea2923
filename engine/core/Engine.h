#pragma once
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/device/Device.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace engine {

// The frame loop and the systems it drives, and everything one run keeps: the device (screen,
// application, vibration), the random generator and the context (what other modules keep per
// engine). One engine is current at a time — the last made, or the one running a frame; game code
// reaches it through Engine::Current() and the static facades (Time, Random, Device::Instance, ...),
// so two engines in one process share nothing.
//
// One frame: clock → FRAME_BEGIN hooks (backend events, finished loads) → input snapshot →
// UI_EVENTS hooks → fixed steps (triggers, then fixed-step routines) → start hooks → updates →
// routines → tweens → post-frame updates → RENDER hooks → deferred destroys → FRAME_END hooks.
class Backend;
class Notices;

class Engine {
public:
    enum class Phase { FRAME_BEGIN, UI_EVENTS, RENDER, FRAME_END };

    explicit Engine(std::unique_ptr<Clock> clock = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    Scene& GetScene() { return *scene; }
    RoutineScheduler& Routines() { return routines; }
    TweenManager& Tweens() { return tweens; }
    Physics& GetPhysics() { return physics; }
    Input& GetInput() { return input; }
    TimeState& GetTime() { return time; }
    Clock& GetClock() { return *clock; }
    Device& GetDevice() { return device; }
    const Device& GetDevice() const { return device; }
    std::mt19937_64& GetRandom() { return random; }
    EngineContext& Context() { return context; }
    // What the player is told on screen; made with the engine, so any thread may post to it.
    Notices& GetNotices() { return *notices; }

    // Takes what the platform hands an engine: it sets the device up (display size, vibration) and
    // may give its own sound output and preference store, which replace the inherited ones.
    void UseBackend(Backend& backend);

    void Frame();
    void RunFrames(int count);

    // The clock reading the current frame started from.
    double LastClockReading() const { return lastClock; }
    // Puts the clock state of another run's frame in place of this frame's (called before the
    // frame's input is folded): from here on the same clock readings give the same steps, times,
    // fixed-step phase and frame numbers as that run had. Used to play a recorded battle again.
    void RestoreTime(const TimeState& state, double lastReading);
    // Takes a fresh clock reading as the last one, so the next frame's step leaves out the time
    // this engine spent not running frames (while another engine ran in its place).
    void SkipClockGap();

    int AddHook(Phase phase, std::function<void()> hook);
    void RemoveHook(int id);

    // The application's quit request (Device's Application), read by the loop after each frame.
    void RequestQuit();
    bool QuitRequested() const;

private:
    struct Hook {
        int id;
        Phase phase;
        std::function<void()> run;
    };
    void AdvanceClock();
    void PublishTime();
    void RunFixedSteps();
    void RunHooks(Phase phase);

    // Before the context: a worker still finishing while the context's stores go may post.
    std::shared_ptr<Notices> notices;
    // First, so the scene and its behaviours go before what they read.
    EngineContext context;
    Device device;
    std::mt19937_64 random;
    std::unique_ptr<Clock> clock;
    TimeState time;
    Input input;
    Physics physics;
    TweenManager tweens;
    RoutineScheduler routines;
    std::unique_ptr<Scene> scene;
    std::vector<Hook> hooks;
    int nextHook = 1;
    double lastClock = 0.0;
};

}  // namespace engine
