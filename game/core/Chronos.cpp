#include "game/core/Chronos.h"

#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/DevLog.h"
#include "game/core/GameRun.h"

SALVO_REGISTER_COMPONENT(Chronos)

void Chronos::FollowRun() {
    if (run == GameRun::Current()) return;
    run = GameRun::Current();
    instance.Reset();
    chronosInit = false;
}

Chronos* Chronos::Instance() {
    FollowRun();
    return instance.Get();
}

void Chronos::SetInstance(Chronos* host) {
    FollowRun();
    instance.Reset(host);
}

bool Chronos::ChronosInit() {
    FollowRun();
    return chronosInit;
}

void Chronos::Awake() {
    Chronos* current = Instance();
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
    FollowRun();
    if (chronosInit) return;
    DevLog::Log("Chronos Init Done!");
    chronosInit = true;
}

void Chronos::WaitOnSecond(std::function<void()> act, float delay) { Schedule(std::move(act), delay, false); }

void Chronos::WaitOnRealtimeSecond(std::function<void()> act, float delay) { Schedule(std::move(act), delay, true); }

void Chronos::Schedule(std::function<void()> act, float delay, bool realTime) {
    CheckInit();
    Chronos* host = Instance();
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
