/*
 * Keeps a preference store on disk as one SQLite file, guarded by a lock file in the same folder.
 * Claim fixes the file's path and takes the lock, and Open, Create, HasLeftovers and MoveAside
 * then work on that path, so Claim has to come first. ResolveDataDir stands apart: it picks a data
 * folder and makes sure it exists.
 */
#include "engine/data/PreferenceFile.h"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/StoreFiles.h"

namespace engine {

std::unique_ptr<PreferenceMedium> PreferenceMedium::ForPlatform() { return std::make_unique<PreferenceFile>(); }

FolderLock::Result PreferenceFile::Claim(const std::string& dataDir, std::string& where, std::string& problem) {
    Release();
    std::error_code ec;
    // create_directories also returns false when the folder is already there, so only false
    // together with an error code is a failure.
    if (!std::filesystem::create_directories(dataDir, ec) && ec) {
        problem = "no data folder '" + dataDir + "': " + ec.message();
        return FolderLock::Result::FAILED;
    }
    std::filesystem::path folder(dataDir);
    filePath = (folder / PreferenceStore::FILE_NAME).string();
    where = filePath;
    return lock.Acquire((folder / PreferenceStore::LOCK_FILE_NAME).string(), problem);
}

void PreferenceFile::Release() {
    // The database closes before the lock goes, so no other store can claim the folder while this
    // one still has the file open.
    database.Close();
    lock.Release();
}

PreferenceMedium::OpenResult PreferenceFile::Open(PreferenceContents& contents, std::string& problem) {
    return database.Open(filePath, contents, problem);
}

bool PreferenceFile::Create(std::string& problem) { return database.Create(filePath, problem); }

bool PreferenceFile::Write(const PreferenceChanges& changes, std::string& problem) {
    return database.Write(changes, problem);
}

bool PreferenceFile::HasLeftovers() const { return StoreFiles::HasCompanions(filePath); }

std::string PreferenceFile::MoveAside(std::string& problem) { return StoreFiles::MoveAside(filePath, problem); }

// The data folder of a desktop or phone: SDL's per-user preference path.
std::string PreferenceStore::ResolveDataDir(const std::string& overrideDir) {
    std::string dir = overrideDir;
    if (dir.empty()) {
        char* prefPath = SDL_GetPrefPath("Salvo", "Salvo");
        if (!prefPath) {
            Log::Error(std::string("no per-user data folder: ") + SDL_GetError());
            return "";
        }
        dir = prefPath;
        // SDL allocates the path it returns, so it is freed once dir holds a copy.
        SDL_free(prefPath);
    }
    std::error_code ec;
    if (!std::filesystem::create_directories(dir, ec) && ec) {
        Log::Error("cannot create the data folder '" + dir + "': " + ec.message());
        return "";
    }
    return dir;
}

}  // namespace engine
