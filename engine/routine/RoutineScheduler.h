#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"

namespace engine {

// Runs every started routine. The frame loop calls RunFixedStep after each fixed step and
// RunFramePhase after the updates; routines waiting on anything else than a fixed step resume in
// the frame phase. Stopping is deferred while a routine is running, so a routine may stop itself.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour* owner, Object* ownerObject, Routine routine);
    void Stop(RoutineTask* task);
    void StopAllOf(const Behaviour* owner);
    void StopAllOfObject(const Object* object);
    void StopAll();

    void RunFixedStep();
    void RunFramePhase();
    std::size_t RunningCount() const;

    // The clock the waits read; set by the frame loop before each phase.
    std::uint64_t frame = 0;
    std::uint64_t fixedStep = 0;
    double gameTime = 0.0;
    double realTime = 0.0;

    void Suspend(RoutineTask* task, WaitKind kind, double seconds);

private:
    bool IsDue(const RoutineTask& task) const;
    bool IsFixedStepDue(const RoutineTask& task) const;
    void Resume(RoutineTask& task);
    void Finish(RoutineTask& task);
    void Collect();

    std::vector<std::shared_ptr<RoutineTask>> tasks;
    int running = 0;
};

}  // namespace engine
