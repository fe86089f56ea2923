/*
 * Forwards each call to the running engine's TimeState, or to one shared default state when no
 * engine is current.
 */
#include "engine/time/Time.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
TimeState& State() {
    static TimeState none;
    Engine* engine = Engine::Current();
    return engine ? engine->GetTime() : none;
}
}  // namespace

// Inside a fixed step this gives the step length, so movement code works unchanged in both kinds
// of update.
float Time::DeltaTime() { return State().inFixedStep ? State().fixedDeltaTime : State().deltaTime; }
float Time::UnscaledDeltaTime() { return State().unscaledDeltaTime; }
double Time::GameTime() { return State().inFixedStep ? State().fixedTime : State().time; }
double Time::RealTime() { return State().unscaledTime; }
float Time::TimeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) { State().timeScale = scale > 0.0f ? scale : 0.0f; }
float Time::FixedDeltaTime() { return State().fixedDeltaTime; }
std::uint64_t Time::FrameCount() { return State().frameCount; }

}  // namespace engine
