#include "engine/data/WorkerPool.h"

#include <SDL_thread.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

WorkerPool::WorkerPool(int threadCount) {
    threadCount = std::max(threadCount, 1);
    threads.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex);
        stopping = true;
        queue.clear();
    }
    wake.notify_all();
    for (std::thread& thread : threads) thread.join();
}

void WorkerPool::Submit(Job job) {
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        queue.push_back(std::move(job));
    }
    wake.notify_one();
}

void WorkerPool::WaitUntilIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return queue.empty() && running == 0; });
}

bool WorkerPool::IsWorkerThread() const {
    std::thread::id self = std::this_thread::get_id();
    return std::any_of(threads.begin(), threads.end(), [self](const std::thread& t) { return t.get_id() == self; });
}

bool WorkerPool::NextJob(Job& job) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [this] { return stopping || !queue.empty(); });
    if (stopping) return false;
    job = std::move(queue.front());
    queue.pop_front();
    // Counted under the same lock as the pop, so WaitUntilIdle cannot see an empty queue while a
    // taken job is still uncounted.
    ++running;
    return true;
}

void WorkerPool::Run() {
    Job job;
    while (NextJob(job)) {
        RunGuarded(job);
        job = nullptr;
        {
            std::lock_guard lock(mutex);
            --running;
        }
        idle.notify_all();
    }
    // What SDL keeps per thread (the error text a failed decode leaves, above all) is freed only for
    // threads SDL made itself; this one it did not, so it is released here before the thread ends.
    SDL_TLSCleanup();
}

}  // namespace engine
