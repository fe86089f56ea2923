#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// A few threads that run queued jobs in order of submission. The destructor lets running jobs end,
// drops the jobs that have not started, and joins every thread.
class WorkerPool {
public:
    using Job = std::function<void()>;

    explicit WorkerPool(int threadCount = 2);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(Job job);
    // Blocks until the queue is empty and no job is running.
    void WaitUntilIdle();
    // Whether the calling thread is one of this pool's workers.
    bool IsWorkerThread() const;
    int ThreadCount() const { return static_cast<int>(threads.size()); }

    // Runs one job; one that throws is logged and must not take the thread (and with it the
    // process) down.
    static void RunGuarded(const Job& job) {
        try {
            job();
        } catch (const std::exception& e) {
            Log::Error(std::string("worker job failed: ") + e.what());
        } catch (...) {
            Log::Error("worker job failed with an unknown exception");
        }
    }

private:
    void Run();
    bool NextJob(Job& job);

    std::vector<std::thread> threads;
    std::deque<Job> queue;
    std::size_t running = 0;
    bool stopping = false;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
};

}  // namespace engine
