#include "engine/data/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

FolderLock::~FolderLock() { Release(); }

FolderLock::Result FolderLock::Acquire(const std::string& lockPath, std::string& problem) {
    Release();
    int file = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder the game may not write to (read-only media, no permission) can still be locked, and
    // its store read, through a lock file that is already there: flock needs no write access.
    if (file < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        file = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        problem = "cannot open lock file '" + lockPath + "': " + std::strerror(errno);
        return Result::FAILED;
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        ::close(file);
        problem = "cannot lock '" + lockPath + "': " + std::strerror(error);
        return error == EWOULDBLOCK ? Result::BUSY : Result::FAILED;
    }
    fd = file;
    return Result::ACQUIRED;
}

void FolderLock::Release() {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

}  // namespace engine
