/*
 * Runs routines on one thread of control: Start runs the first segment, then RunFixedStep and
 * RunFramePhase resume the tasks whose wait is over. Suspend stamps each wait with the current
 * frame, step and clock, which IsDue and IsFixedStepDue compare later. Stopped or ended tasks stay
 * in the list until Collect drops them after a pass, so the list does not shrink while a routine
 * is executing.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::RoutineScheduler() { tasks.reserve(256); }

RoutineScheduler::~RoutineScheduler() {
    for (auto& t : tasks) {
        if (t->root) t->root.destroy();
        t->root = nullptr;
        // A handle whose task is still held elsewhere then reports it as not running.
        t->finished = true;
    }
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Object* ownerObject, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto task = std::allocate_shared<RoutineTask>(RoutinePoolAllocator<RoutineTask>{});
    task->scheduler = this;
    task->owner = owner;
    task->ownerObject = ownerObject;
    task->root = h;
    task->leaf = h;
    h.promise().task = task.get();
    tasks.push_back(task);
    RoutineHandle handle(task);
    // The first segment runs inside the start call, up to the first wait.
    Resume(*task);
    return handle;
}

void RoutineScheduler::Suspend(RoutineTask* task, WaitKind kind, double seconds) {
    task->wait = kind;
    task->waitFrame = frame;
    task->waitFixedStep = fixedStep;
    // At game time 10.0 a wait of 1.5 sets 11.5, and the first later frame phase at or past that
    // resumes it.
    if (kind == WaitKind::GAME_SECONDS) task->until = gameTime + seconds;
    if (kind == WaitKind::REAL_SECONDS) task->until = realTime + seconds;
}

void RoutineScheduler::Resume(RoutineTask& task) {
    // Cleared before resuming, because the routine's next wait sets it again during the call.
    task.wait = WaitKind::NONE;
    task.running = true;
    ++running;
    task.leaf.resume();
    --running;
    task.running = false;
    if (task.finished || task.stopRequested) Finish(task);
}

void RoutineScheduler::Finish(RoutineTask& task) {
    task.finished = true;
    task.operation.reset();
    // A coroutine may not be destroyed while it executes. Stop therefore only marks a running
    // task, and Resume calls Finish once control is back.
    if (task.root && !task.running) {
        // Destroying the outermost frame destroys the nested ones it owns.
        task.root.destroy();
        task.root = nullptr;
    }
}

void RoutineScheduler::Stop(RoutineTask* task) {
    if (!task || task->finished) return;
    task->stopRequested = true;
    if (!task->running) Finish(*task);
}

void RoutineScheduler::StopAllOf(const Behaviour* owner) {
    for (auto& t : tasks)
        if (t->owner == owner) Stop(t.get());
}

void RoutineScheduler::StopAllOfObject(const Object* object) {
    for (auto& t : tasks)
        if (t->ownerObject == object) Stop(t.get());
}

void RoutineScheduler::StopAll() {
    for (auto& t : tasks) Stop(t.get());
}

bool RoutineScheduler::IsDue(const RoutineTask& task) const {
    if (task.finished || task.stopRequested) return false;
    switch (task.wait) {
        case WaitKind::NONE:
        case WaitKind::FIXED_STEP:
        case WaitKind::NEXT_FRAME_FIXED_STEP:
            return false;
        case WaitKind::FRAME:
            // A wait made in frame 7 is due from frame 8, never in the pass that made it.
            return frame > task.waitFrame;
        case WaitKind::GAME_SECONDS:
            return frame > task.waitFrame && gameTime >= task.until;
        case WaitKind::REAL_SECONDS:
            return frame > task.waitFrame && realTime >= task.until;
        // Conditions, routines and operations have no frame check, so they can resume in the frame
        // that began the wait.
        case WaitKind::CONDITION:
            return task.condition(task.conditionContext);
        case WaitKind::ROUTINE: {
            auto other = task.awaited.lock();
            return !other || other->finished || other->stopRequested;
        }
        case WaitKind::OPERATION:
            return !task.operation || task.operation->IsDone();
    }
    return false;
}

bool RoutineScheduler::IsFixedStepDue(const RoutineTask& task) const {
    if (task.wait == WaitKind::FIXED_STEP) return fixedStep > task.waitFixedStep;
    // If frame 7 runs steps 20 to 22, a wait made in step 20 stays pending through 21 and 22 and
    // ends at the first step of frame 8.
    if (task.wait == WaitKind::NEXT_FRAME_FIXED_STEP) return fixedStep > task.waitFixedStep && frame > task.waitFrame;
    return false;
}

void RoutineScheduler::RunFixedStep() {
    // Routines started during this pass already ran their first segment.
    const std::size_t count = tasks.size();
    // Indexed because a resumed routine may start another, and the push can reallocate the vector.
    // The task reference stays valid, as the task itself is held by a shared pointer.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks[i];
        if (!t.finished && !t.stopRequested && IsFixedStepDue(t)) Resume(t);
    }
    Collect();
}

void RoutineScheduler::RunFramePhase() {
    const std::size_t count = tasks.size();
    // Goes in start order: a routine waiting on an earlier one can resume in the pass where that
    // one ends, but on a later one only in the next frame phase.
    for (std::size_t i = 0; i < count; ++i) {
        RoutineTask& t = *tasks[i];
        if (IsDue(t)) Resume(t);
    }
    Collect();
}

void RoutineScheduler::Collect() {
    // A pass made from inside a routine must not erase the task still executing below it.
    if (running > 0) return;
    for (auto& t : tasks)
        if ((t->finished || t->stopRequested) && t->root) Finish(*t);
    std::erase_if(tasks, [](const std::shared_ptr<RoutineTask>& t) { return t->finished; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(tasks.begin(), tasks.end(), [](const auto& t) { return !t->finished && !t->stopRequested; }));
}

}  // namespace engine
