#pragma once
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/AsyncOperation.h"
#include "engine/routine/Coroutine.h"
#include "engine/routine/RoutineFramePool.h"

namespace engine {

class Behaviour;
class Object;
class RoutineScheduler;

enum class WaitKind : std::uint8_t {
    NONE,
    FRAME,
    GAME_SECONDS,
    REAL_SECONDS,
    FIXED_STEP,
    NEXT_FRAME_FIXED_STEP,
    CONDITION,
    ROUTINE,
    OPERATION
};

// One started routine: the coroutine stack (outermost and innermost frame) and what it waits on.
// The wait lives here, not in a heap object, so waiting allocates nothing.
struct RoutineTask {
    RoutineScheduler* scheduler = nullptr;
    Behaviour* owner = nullptr;
    Object* ownerObject = nullptr;
    co::coroutine_handle<> root;
    co::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::NONE;
    std::uint64_t waitFrame = 0;
    std::uint64_t waitFixedStep = 0;
    double until = 0.0;
    bool (*condition)(void*) = nullptr;
    void* conditionContext = nullptr;
    std::weak_ptr<RoutineTask> awaited;
    std::shared_ptr<const AsyncOperation> operation;
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
};

// What StartRoutine hands back: stops the routine, tells whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task(std::move(t)) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    const std::weak_ptr<RoutineTask>& Task() const { return task; }

private:
    std::weak_ptr<RoutineTask> task;
};

// The return type of every routine function: `Routine Blink() { ...; co_await WaitSeconds{1}; }`.
// Awaiting a Routine inside another runs it as a nested routine that stops with its parent.
class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        co::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        co::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames are recycled (RoutineFramePool): starting a routine of a size seen before allocates nothing.
        static void* operator new(std::size_t size) { return RoutineFramePool::Take(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { RoutineFramePool::Give(frame, size); }
    };

    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        co::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    ChildAwaiter operator co_await() && noexcept { return ChildAwaiter{handle}; }

private:
    Handle handle;
};

// Waits. Each records itself in the routine's task; none allocates.
// Waits that hold something with a destructor have constructors on purpose: g++ 12 destroys an
// aggregate-initialised temporary in a co_await expression twice.
struct WaitFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Game seconds (scaled by the time scale); 0 waits for the next frame.
struct WaitSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Real seconds, unaffected by the time scale.
struct WaitRealSeconds {
    double seconds = 0.0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// The next fixed step; never resumes while the time scale is 0.
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// The first fixed step of a later frame. After a slow frame the engine runs several fixed steps in one
// frame to catch up, and a chain of WaitFixedStep goes through all of them there; a routine that does a
// large piece of work a step (a stage's load) waits with this one so each piece has a frame of its own
// (on a phone's browser a frame is one task of the page's only thread). Where frames are shorter than a
// fixed step it resumes exactly where WaitFixedStep would.
struct WaitNextFrameFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the first routine phase where the predicate holds (at once if it holds already).
template <class Predicate>
struct WaitUntil {
    explicit WaitUntil(Predicate p) : predicate(std::move(p)) {}
    Predicate predicate;
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
    static bool Invoke(void* self) { return static_cast<WaitUntil*>(self)->predicate(); }
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// Another, separately started routine to its end.
struct WaitRoutine {
    explicit WaitRoutine(RoutineHandle r) : routine(std::move(r)) {}
    RoutineHandle routine;
    bool await_ready() const noexcept { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// A completion flag (asynchronous loads).
struct WaitFor {
    explicit WaitFor(std::shared_ptr<const AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<const AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
void SuspendOnCondition(RoutineTask* task, bool (*fn)(void*), void* context);
}

template <class Predicate>
void WaitUntil<Predicate>::await_suspend(Routine::Handle h) noexcept {
    detail::SuspendOnCondition(h.promise().task, &WaitUntil::Invoke, this);
}

}  // namespace engine
