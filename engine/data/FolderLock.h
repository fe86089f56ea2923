#pragma once
#include <string>

namespace engine {

// An exclusive advisory lock (flock) on a file, held until Release or destruction. The kernel drops it
// when the process dies, so a crash never leaves a folder locked. Two locks on the same file conflict
// also inside one process, which keeps two stores in one process from sharing a folder.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    enum class Result { ACQUIRED, BUSY, FAILED };
    // Never waits. The lock file is created when missing and never removed: removing it would let
    // two processes lock two different files of the same name. One that cannot be opened to write
    // (a read-only folder) is locked through a read-only descriptor.
    Result Acquire(const std::string& lockPath, std::string& problem);
    void Release();
    bool IsHeld() const { return fd >= 0; }

private:
    int fd = -1;
};

}  // namespace engine
