#pragma once
#include <memory>
#include <string>

#include "engine/data/FolderLock.h"
#include "engine/data/PreferenceDatabase.h"

namespace engine {

// Where a PreferenceStore keeps its values between runs: the SQLite file in the data folder
// (PreferenceFile) on a desktop or phone, a record in the browser's storage on the web. The store
// decides what to do with a store that is missing, damaged or from a newer game; the medium only
// does what it is told, on its own kind of storage, and says why when it cannot.
class PreferenceMedium {
public:
    using OpenResult = PreferenceDatabase::OpenResult;

    virtual ~PreferenceMedium() = default;

    // Takes dataDir for this store alone (made when missing) and sets where to the name of the store
    // in it, for messages. BUSY: another running game holds it.
    virtual FolderLock::Result Claim(const std::string& dataDir, std::string& where, std::string& problem) = 0;
    // Gives the claim up; closes first.
    virtual void Release() = 0;
    // Reads all of an existing store, with the meanings of PreferenceDatabase::Open.
    virtual OpenResult Open(PreferenceContents& contents, std::string& problem) = 0;
    // Reads all of an existing store that Open could not open, touching nothing; then closed. MISSING
    // when there is none; a medium that cannot read without opening says FAILED.
    virtual OpenResult ReadOnly(PreferenceContents& contents, std::string& problem) {
        contents = {};
        problem = "no way to read the store without opening it";
        return OpenResult::FAILED;
    }
    // Makes an empty store where none is; an interrupted creation leaves none.
    virtual bool Create(std::string& problem) = 0;
    // Applies the changes in one step: all of them or none.
    virtual bool Write(const PreferenceChanges& changes, std::string& problem) = 0;
    virtual void Close() = 0;
    // How long the next opens and writes wait for a store another program holds; a medium that never
    // waits ignores it.
    virtual void SetBusyTimeout(int /*milliseconds*/) {}
    virtual bool IsOpen() const = 0;
    // Left-overs of a store without the store itself (journal files beside a missing file).
    virtual bool HasLeftovers() const = 0;
    // Moves the store and its left-overs aside, never deleting anything: the name they now have, or
    // empty with why.
    virtual std::string MoveAside(std::string& problem) = 0;

    // The platform's own kind: the SQLite file, or the browser's storage in the web build.
    static std::unique_ptr<PreferenceMedium> ForPlatform();
};

}  // namespace engine
