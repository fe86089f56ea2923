#pragma once
#include <string>

#include "engine/data/FolderLock.h"
#include "engine/data/PreferenceDatabase.h"
#include "engine/data/PreferenceMedium.h"

namespace engine {

// The preference store's SQLite file (PreferenceStore::FILE_NAME) in the data folder, claimed with
// a flock on PreferenceStore::LOCK_FILE_NAME beside it, so a second process (or a second store in
// this one) finds the folder busy. A store moved aside keeps its journal files with it.
class PreferenceFile final : public PreferenceMedium {
public:
    PreferenceFile() = default;
    ~PreferenceFile() override { Release(); }

    FolderLock::Result Claim(const std::string& dataDir, std::string& where, std::string& problem) override;
    void Release() override;
    OpenResult Open(PreferenceContents& contents, std::string& problem) override;
    OpenResult ReadOnly(PreferenceContents& contents, std::string& problem) override {
        return database.ReadOnly(filePath, contents, problem);
    }
    bool Create(std::string& problem) override;
    bool Write(const PreferenceChanges& changes, std::string& problem) override;
    void Close() override { database.Close(); }
    void SetBusyTimeout(int milliseconds) override { database.SetBusyTimeout(milliseconds); }
    bool IsOpen() const override { return database.IsOpen(); }
    bool HasLeftovers() const override;
    std::string MoveAside(std::string& problem) override;

private:
    PreferenceDatabase database;
    FolderLock lock;
    std::string filePath;
};

}  // namespace engine
