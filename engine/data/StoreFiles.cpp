/*
 * Renames a store file and its companions to an unused name, built on POSIX file calls. MoveAside
 * looks for a name that neither a store nor a companion occupies, moves the main file first and
 * the companions after it, then syncs the parent folder. A failed move comes back as false or an
 * empty string, with the reason in the problem argument.
 */
#include "engine/data/StoreFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace engine {

std::string StoreFiles::MoveAside(const std::string& path, std::string& problem) {
    std::string base = path + ".damaged-" + Timestamp();
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string target = attempt == 0 ? base : base + "-" + std::to_string(attempt);
        // Two moves in the same second share a base name, so the second gets "-1". A lone
        // companion also makes a name taken, or the moved store would end up beside a foreign
        // journal.
        if (Exists(target) || HasCompanions(target)) continue;
        if (!MoveWithCompanions(path, target, problem)) return "";
        SyncFolder(std::filesystem::path(path).parent_path().string());
        return target;
    }
    problem = "no free name to move '" + path + "' aside";
    return "";
}

bool StoreFiles::MoveWithCompanions(const std::string& path, const std::string& target, std::string& problem) {
    // A missing main file is no failure: companions left without one are still moved.
    if (Exists(path) && !RenameNoReplace(path, target, problem)) return false;
    for (const char* suffix : COMPANION_SUFFIXES) {
        if (Exists(path + suffix) && !RenameNoReplace(path + suffix, target + suffix, problem)) return false;
    }
    return true;
}

bool StoreFiles::HasCompanions(const std::string& path) {
    for (const char* suffix : COMPANION_SUFFIXES)
        if (Exists(path + suffix)) return true;
    return false;
}

void StoreFiles::RemoveWithCompanions(const std::string& path) {
    std::remove(path.c_str());
    for (const char* suffix : COMPANION_SUFFIXES) std::remove((path + suffix).c_str());
}

bool StoreFiles::RenameNoReplace(const std::string& from, const std::string& to, std::string& problem) {
    int rc = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // EINVAL means the file system lacks the no-replace flag, ENOSYS that the kernel lacks the
    // call. Any other error is a real failure and goes to the message below.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // The file system cannot refuse atomically; the folder lock keeps other stores out meanwhile.
        if (Exists(to))
            errno = EEXIST;
        else
            rc = std::rename(from.c_str(), to.c_str());
    }
    if (rc == 0) return true;
    problem = "cannot rename '" + from + "' to '" + to + "': " + std::strerror(errno);
    return false;
}

void StoreFiles::SyncFolder(const std::string& folder) {
    // The parent path of a bare file name is empty and stands for the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string StoreFiles::Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool StoreFiles::Exists(const std::string& path) {
    struct stat info;
    // lstat does not follow links, so a dangling symbolic link still counts as an occupied name.
    return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace engine
