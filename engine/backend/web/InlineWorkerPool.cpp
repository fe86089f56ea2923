// WorkerPool for a page, which has one thread (the build uses no SharedArrayBuffer, so it needs no
// cross-origin isolation from the server): a job runs in Submit, on the frame thread. The resource
// store still finishes loads in Pump and marks requests done there, so an asynchronous load keeps
// its completion order and flags; it only costs the frame that asked for it.
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/data/WorkerPool.h"

namespace engine {

WorkerPool::WorkerPool(int) {}

WorkerPool::~WorkerPool() { stopping = true; }

void WorkerPool::Submit(Job job) {
    if (stopping) return;
    ++running;
    RunGuarded(job);
    --running;
}

void WorkerPool::WaitUntilIdle() {}

bool WorkerPool::IsWorkerThread() const { return running > 0; }

void WorkerPool::Run() {}

bool WorkerPool::NextJob(Job&) { return false; }

}  // namespace engine
