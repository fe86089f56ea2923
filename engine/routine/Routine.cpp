/*
 * Connects coroutines to the RoutineTask that the scheduler drives. A wait's await_suspend records
 * in the task what it waits for, and control returns to RoutineScheduler::Resume. Nested routines
 * share one task: its leaf is the innermost frame, moved down when a child is awaited and back up
 * when the child ends.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

bool RoutineHandle::IsRunning() const {
    auto t = task.lock();
    return t && !t->finished && !t->stopRequested;
}

// A routine that stops itself is only marked here; its frames are destroyed once it suspends.
void RoutineHandle::Stop() {
    if (auto t = task.lock()) {
        if (t->scheduler) t->scheduler->Stop(t.get());
    }
    task.reset();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// A nested routine hands control straight to its parent within the same Resume call. An outermost
// one marks the task finished, and the no-op handle returns to Resume, which frees the frames.
co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent && p.task && !p.task->stopRequested) {
        p.task->leaf = p.parent;
        return p.parent;
    }
    if (p.task && !p.parent) p.task->finished = true;
    return co::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("routine ended by an exception: " + what);
    // The stop request keeps FinalAwaiter from resuming the parent, so an exception in a nested
    // routine ends the whole stack.
    if (task) task->stopRequested = true;
}

co::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    child.promise().task = task;
    child.promise().parent = parent;
    // Later waits in the child must resume the child, not the parent. Returning its handle starts
    // it at once.
    if (task) task->leaf = child;
    return child;
}

namespace {
RoutineTask* TaskOf(Routine::Handle h) { return h.promise().task; }
void SuspendTask(Routine::Handle h, WaitKind kind, double seconds) {
    RoutineTask* task = TaskOf(h);
    if (task && task->scheduler) task->scheduler->Suspend(task, kind, seconds);
}
}  // namespace

void WaitFrame::await_suspend(Routine::Handle h) const noexcept { SuspendTask(h, WaitKind::FRAME, 0.0); }

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    SuspendTask(h, seconds > 0.0 ? WaitKind::GAME_SECONDS : WaitKind::FRAME, seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    SuspendTask(h, seconds > 0.0 ? WaitKind::REAL_SECONDS : WaitKind::FRAME, seconds);
}

void WaitFixedStep::await_suspend(Routine::Handle h) const noexcept { SuspendTask(h, WaitKind::FIXED_STEP, 0.0); }

void WaitNextFrameFixedStep::await_suspend(Routine::Handle h) const noexcept {
    SuspendTask(h, WaitKind::NEXT_FRAME_FIXED_STEP, 0.0);
}

void WaitRoutine::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* task = TaskOf(h);
    if (!task) return;
    // Held weakly: once the awaited task is collected the lock fails, which IsDue takes as ended.
    task->awaited = routine.Task();
    SuspendTask(h, WaitKind::ROUTINE, 0.0);
}

void WaitFor::await_suspend(Routine::Handle h) const noexcept {
    RoutineTask* task = TaskOf(h);
    if (!task) return;
    task->operation = operation;
    SuspendTask(h, WaitKind::OPERATION, 0.0);
}

namespace detail {
void SuspendOnCondition(RoutineTask* task, bool (*fn)(void*), void* context) {
    if (!task || !task->scheduler) return;
    task->condition = fn;
    // The context is the WaitUntil object inside the suspended coroutine's frame, so it lives as
    // long as the wait.
    task->conditionContext = context;
    task->scheduler->Suspend(task, WaitKind::CONDITION, 0.0);
}
}  // namespace detail

}  // namespace engine
