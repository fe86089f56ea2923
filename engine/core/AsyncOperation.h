#pragma once
#include <atomic>
#include <memory>

namespace engine {

// A completion flag for work that finishes later (asynchronous loads and the like).
// Set once, from any thread; read on the frame thread. Routines wait on it with WaitFor.
class AsyncOperation {
public:
    bool IsDone() const { return done.load(std::memory_order_acquire); }
    void MarkDone() { done.store(true, std::memory_order_release); }

private:
    std::atomic<bool> done{false};
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
