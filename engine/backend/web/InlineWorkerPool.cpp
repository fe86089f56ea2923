// WorkerPool for a page, which has one thread (the build uses no SharedArrayBuffer, so it needs no
// cross-origin isolation from the server): the jobs run on the frame thread, one per browser task
// (a zero-delay timer each), so a screen that asks for many assets at once does not hold the page
// in one long task while they all decode; the page draws and answers input between them. The
// resource store still finishes loads in Pump and marks requests done there, so an asynchronous
// load keeps its completion order and flags. WaitUntilIdle runs what is queued at once.
#include <emscripten.h>

#include <exception>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/data/WorkerPool.h"

namespace engine {

namespace {

// The pools alive: a timer that fires after its pool is gone finds it missing and does nothing.
std::unordered_set<WorkerPool*>& LivePools() {
    static std::unordered_set<WorkerPool*> pools;
    return pools;
}

}  // namespace

WorkerPool::WorkerPool(int) { LivePools().insert(this); }

WorkerPool::~WorkerPool() {
    stopping = true;
    queue.clear();
    LivePools().erase(this);
}

void WorkerPool::Submit(Job job) {
    if (stopping) return;
    queue.push_back(std::move(job));
    emscripten_async_call(
        [](void* self) {
            auto* pool = static_cast<WorkerPool*>(self);
            if (LivePools().contains(pool)) pool->Run();
        },
        this, 0);
}

void WorkerPool::WaitUntilIdle() {
    while (!queue.empty()) Run();
}

bool WorkerPool::IsWorkerThread() const { return running > 0; }

// One queued job (each timer runs one; a queue emptied by WaitUntilIdle leaves its timers nothing).
void WorkerPool::Run() {
    Job job;
    if (!NextJob(job)) return;
    ++running;
    RunGuarded(job);
    --running;
}

bool WorkerPool::NextJob(Job& job) {
    if (stopping || queue.empty()) return false;
    job = std::move(queue.front());
    queue.pop_front();
    return true;
}

}  // namespace engine
