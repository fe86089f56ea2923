#pragma once
#include <string>

namespace engine {

// File moves for the preference store. A store file travels with its companions (the WAL, a rollback
// journal, the WAL index): a journal left beside a fresh store would be replayed into it.
class StoreFiles {
public:
    static constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-journal", "-shm"};

    // Renames the store (when present) and its companions to "<path>.damaged-<local time>", adding
    // "-<n>" when that name is taken; an existing file is never replaced and nothing is deleted.
    // Returns the new name of the store, or an empty string (with problem set) when a move failed.
    static std::string MoveAside(const std::string& path, std::string& problem);
    static bool HasCompanions(const std::string& path);
    // Only for files the store built itself and never handed out (an interrupted creation).
    static void RemoveWithCompanions(const std::string& path);
    // Fails with EEXIST rather than replace an existing target.
    static bool RenameNoReplace(const std::string& from, const std::string& to, std::string& problem);
    // Makes renames and removals in the folder durable.
    static void SyncFolder(const std::string& folder);

private:
    static std::string Timestamp();
    static bool Exists(const std::string& path);
    static bool MoveWithCompanions(const std::string& path, const std::string& target, std::string& problem);
};

}  // namespace engine
