#pragma once
#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace game {

// Runs an action once after a delay in game time (stops while the time scale is 0) or in real time
// (does not). All delayed calls of an engine run as routines on its one hidden host object, made on
// first use; they die with it, and the action never runs inside the call that schedules it, even for
// a delay of 0.
class Chronos : public engine::Behaviour {
    SALVO_COMPONENT(Chronos)
public:
    static constexpr const char* HOST_NAME = "[UTILITY]Chronos";

    Chronos() = default;

    static void WaitOnSecond(std::function<void()> act, float delay);
    // `act` on `target` after the delay in game time, unless the target is gone by then. The target
    // and the plain function are kept in the call's routine, so scheduling in play (a node's next
    // move, a label's hiding) allocates nothing.
    template <class T>
    static void WaitOnSecond(const engine::Ref<T>& target, void (*act)(T&), float delay) {
        CheckInit();
        if (Chronos* host = Instance()) host->StartRoutine(host->DelayOn<T>(target, act, delay));
    }
    static void WaitOnRealtimeSecond(std::function<void()> act, float delay);
    static void CheckInit();

    static Chronos* Instance();
    static void SetInstance(Chronos* host);
    static bool ChronosInit();

    void Awake() override;
    void IsInitDone();

private:
    // What one engine knows of its host.
    struct Record {
        engine::Ref<Chronos> instance;
        bool chronosInit = false;
    };
    static Record& Current();
    static void Schedule(std::function<void()> act, float delay, bool realTime);
    engine::Routine DelayRoutine(std::function<void()> act, float delay, bool realTime);
    template <class T>
    engine::Routine DelayOn(engine::Ref<T> target, void (*act)(T&), float delay) {
        co_await engine::WaitSeconds{delay};
        IsInitDone();
        if (target && act) act(*target.Get());
    }
};

}  // namespace game
