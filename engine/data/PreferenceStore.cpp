#include "engine/data/PreferenceStore.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"

namespace engine {

bool PreferenceStore::Open(const std::string& dataDir) {
    Close();
    if (dataDir.empty()) {
        // Whoever resolved the folder has said why there is none (ResolveDataDir logs it).
        RunInMemory("no data folder to keep the preferences in");
        return false;
    }
    std::string problem;
    FolderLock::Result locked = medium->Claim(dataDir, filePath, problem);
    if (locked != FolderLock::Result::ACQUIRED) {
        RunInMemory(locked == FolderLock::Result::BUSY
                        ? "the data folder '" + dataDir + "' is in use by another running game"
                        : problem);
        return false;
    }
    return OpenFile();
}

bool PreferenceStore::OpenFile() {
    std::string problem;
    switch (OpenDatabase(problem)) {
        case PreferenceDatabase::OpenResult::OPENED:
            return true;
        case PreferenceDatabase::OpenResult::DAMAGED:
            return ReplaceDamaged(problem);
        case PreferenceDatabase::OpenResult::NEWER:
            RunInMemory("cannot use '" + filePath + "' now (" + problem + "); the file is left as it is");
            Notices::Current().Post(SAVE_NOTICE, NEWER_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
            return false;
        case PreferenceDatabase::OpenResult::FAILED:
            RunInMemory("cannot use '" + filePath + "' now (" + problem + "); the file is left as it is");
            ReadWithoutSaving();
            return false;
        case PreferenceDatabase::OpenResult::MISSING:
            break;
    }
    if (medium->HasLeftovers()) {
        std::string aside = medium->MoveAside(problem);
        if (aside.empty()) {
            RunInMemory("cannot move stray journal files of '" + filePath + "' aside: " + problem);
            return false;
        }
        Log::Warning("preference store journal files without their store were moved aside to '" + aside + "*'");
    }
    return CreateAndOpen();
}

bool PreferenceStore::ReplaceDamaged(const std::string& problem) {
    std::string moveProblem;
    std::string aside = medium->MoveAside(moveProblem);
    if (aside.empty()) {
        RunInMemory("'" + filePath + "' is damaged (" + problem + ") and cannot be moved aside: " + moveProblem);
        return false;
    }
    Log::Warning("preference store '" + filePath + "' is damaged (" + problem + "); kept as '" + aside +
                 "', starting with an empty store");
    Notices::Current().Post(DAMAGED_NOTICE, DAMAGED_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
    return CreateAndOpen();
}

bool PreferenceStore::CreateAndOpen() {
    std::string problem;
    if (!medium->Create(problem)) {
        RunInMemory("cannot create '" + filePath + "': " + problem);
        return false;
    }
    if (OpenDatabase(problem) != PreferenceDatabase::OpenResult::OPENED) {
        RunInMemory("cannot open the new store '" + filePath + "': " + problem);
        return false;
    }
    return true;
}

PreferenceMedium::OpenResult PreferenceStore::OpenDatabase(std::string& problem) {
    PreferenceContents contents;
    PreferenceMedium::OpenResult result = medium->Open(contents, problem);
    values = std::move(contents.values);
    foreign = std::move(contents.foreign);
    return result;
}

void PreferenceStore::ReadWithoutSaving() {
    PreferenceContents contents;
    std::string problem;
    if (medium->ReadOnly(contents, problem) != PreferenceDatabase::OpenResult::OPENED) {
        Log::Warning("preference store: '" + filePath + "' cannot be read either (" + problem +
                     "); starting from nothing");
        return;
    }
    values = std::move(contents.values);
    foreign = std::move(contents.foreign);
    Log::Warning("preference store: read " + std::to_string(values.size()) + " entries from '" + filePath +
                 "' without opening it to write; the game plays on from them, saving nothing");
}

void PreferenceStore::RunInMemory(const std::string& reason) {
    medium->Release();
    values.clear();
    foreign.clear();
    pending.clear();
    Log::Error("preference store: " + reason + "; running with an in-memory store, nothing will be saved");
    Notices::Current().Post(SAVE_NOTICE, SAVE_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
}

void PreferenceStore::Close() {
    medium->Release();
    values.clear();
    foreign.clear();
    pending.clear();
    filePath.clear();
}

bool PreferenceStore::HasKey(const std::string& key) const { return values.count(key) != 0; }

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values.size());
    for (const auto& [key, value] : values) keys.push_back(key);
    return keys;
}

std::optional<PreferenceValue> PreferenceStore::Get(const std::string& key) const {
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

std::int32_t PreferenceStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<std::int32_t>(found->second)) return defaultValue;
    return std::get<std::int32_t>(found->second);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto found = values.find(key);
    if (found == values.end() || !std::holds_alternative<std::string>(found->second)) return defaultValue;
    return std::get<std::string>(found->second);
}

std::optional<std::string> PreferenceStore::ForeignValue(const std::string& key) const {
    auto found = foreign.find(key);
    if (found == foreign.end()) return std::nullopt;
    return found->second;
}

void PreferenceStore::SetInt(const std::string& key, std::int32_t value) {
    foreign.erase(key);
    values[key] = value;
    pending[key] = PreferenceValue(value);
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    foreign.erase(key);
    values[key] = value;
    pending[key] = PreferenceValue(value);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    foreign.erase(key);
    values.erase(key);
    pending[key] = std::nullopt;
}

bool PreferenceStore::Flush() {
    if (!medium->IsOpen()) return false;
    if (pending.empty()) return true;
    std::string problem;
    if (!medium->Write(pending, problem)) {
        Log::Error("preference store: flush to '" + filePath + "' failed (" + problem +
                   "); the changes stay in memory for the next flush");
        Notices::Current().Post(SAVE_NOTICE, SAVE_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
        return false;
    }
    pending.clear();
    Notices::Current().Clear(SAVE_NOTICE);
    return true;
}

}  // namespace engine
