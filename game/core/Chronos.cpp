/*
 * Runs a function after a delay by starting a routine on a host component that is created when
 * first needed. Schedule makes sure the host exists, then starts DelayRoutine on it, which waits,
 * sets the init flag and calls the function. The host reference and the flag share one Record in
 * the engine context, so the static calls look them up afresh instead of keeping a global.
 */
#include "game/core/Chronos.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "game/core/DevLog.h"

namespace game {

Chronos::Record& Chronos::Current() {
    return engine::EngineContext::Current().Get<Record>(engine::EngineContext::Inherit::INHERIT_NONE);
}

Chronos* Chronos::Instance() { return Current().instance.Get(); }

void Chronos::SetInstance(Chronos* host) { Current().instance.Reset(host); }

bool Chronos::ChronosInit() { return Current().chronosInit; }

void Chronos::Awake() {
    Chronos* current = Instance();
    // A second host removes its whole object, not just the component, so one host stays
    // registered.
    if (current && current != this) {
        GetObject().GetScene().Destroy(&GetObject());
        return;
    }
    SetInstance(this);
}

void Chronos::CheckInit() {
    if (Instance()) return;
    engine::Engine* engine = engine::Engine::Current();
    if (!engine) {
        DevLog::LogWarning("delayed call asked for before the engine runs; it will not run");
        return;
    }
    DevLog::Log("Chronos usage detected!!");
    DevLog::Log("Chronos Init...");
    engine::Object* host = engine->GetScene().CreateObject(HOST_NAME);
    host->hideInHierarchy = true;
    SetInstance(host->AddComponent<Chronos>());
}

void Chronos::IsInitDone() {
    // Reads the record through this object's own engine rather than whichever engine is current.
    bool& done = GetObject()
                     .GetScene()
                     .GetEngine()
                     .Context()
                     .Get<Record>(engine::EngineContext::Inherit::INHERIT_NONE)
                     .chronosInit;
    if (done) return;
    DevLog::Log("Chronos Init Done!");
    done = true;
}

void Chronos::WaitOnSecond(std::function<void()> act, float delay) { Schedule(std::move(act), delay, false); }

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) { Schedule(std::move(act), delay, true); }

void Chronos::Schedule(std::function<void()> act, float delay, bool realTime) {
    CheckInit();
    Chronos* host = Instance();
    // With no engine running there is no host, and the action is dropped without being called.
    if (!host) return;
    host->StartRoutine(host->DelayRoutine(std::move(act), delay, realTime));
}

engine::Routine Chronos::DelayRoutine(std::function<void()> act, float delay, bool realTime) {
    if (realTime)
        co_await engine::WaitRealSeconds{delay};
    else
        co_await engine::WaitSeconds{delay};
    IsInitDone();
    if (act) act();
}

}  // namespace game
