/*
 * Holds preferences in memory and copies them to and from a medium that keeps them between runs.
 * Open claims the folder and reads the file into values and foreign, or goes on in memory when
 * that fails. The setters change the maps and note each change in pending, which Flush hands to
 * the medium in one write. When the medium is closed and retry is set, Flush first goes through
 * Reconnect, which claims and opens the file again and merges it with memory, using read as the
 * common base. RunInMemory empties the maps, so ReadWithoutSaving has to come after it.
 */
#include "engine/data/PreferenceStore.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"

namespace engine {

// Closes any earlier store first, so its unflushed changes are gone even when the new folder
// proves unusable. The folder is claimed before anything in it is read or created by this store.
bool PreferenceStore::Open(const std::string& folder) {
    Close();
    if (folder.empty()) {
        // Whoever resolved the folder has said why there is none (ResolveDataDir logs it).
        RunInMemory("no data folder to keep the preferences in", false);
        return false;
    }
    // Kept after this call because Reconnect claims the same folder again. RunInMemory leaves
    // dataDir and filePath alone for that reason; Close clears both.
    dataDir = folder;
    // Set at each Open, since a Reconnect before it may have left the much shorter retry wait on
    // the medium.
    medium->SetBusyTimeout(PreferenceDatabase::BUSY_TIMEOUT_MS);
    std::string problem;
    FolderLock::Result locked = medium->Claim(dataDir, filePath, problem);
    if (locked == FolderLock::Result::BUSY) {
        // The other game's store may hold changes its file does not show yet: nothing is read.
        RunInMemory("the data folder '" + dataDir + "' is in use by another running game", true);
        return false;
    }
    if (locked == FolderLock::Result::FAILED) {
        // A folder that cannot be locked (no lock file in a read-only folder): its store is still read.
        RunInMemory(problem, true);
        ReadWithoutSaving();
        return false;
    }
    return OpenFile();
}

// Needs the claim to be held. A missing or damaged file leads to a new store; a newer or unusable
// one stays where it is, and RunInMemory gives the claim back.
bool PreferenceStore::OpenFile() {
    std::string problem;
    switch (OpenDatabase(problem)) {
        case PreferenceDatabase::OpenResult::OPENED:
            return true;
        case PreferenceDatabase::OpenResult::DAMAGED:
            return ReplaceDamaged(problem);
        case PreferenceDatabase::OpenResult::NEWER:
            // Not worth a retry, so mayPass is false. The notice below comes second because
            // RunInMemory posts its general text under the same key.
            RunInMemory("cannot use '" + filePath + "' now (" + problem + "); the file is left as it is", false);
            Notices::Current().Post(SAVE_NOTICE, NEWER_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
            return false;
        case PreferenceDatabase::OpenResult::FAILED:
            RunInMemory("cannot use '" + filePath + "' now (" + problem + "); the file is left as it is", true);
            ReadWithoutSaving();
            return false;
        case PreferenceDatabase::OpenResult::MISSING:
            break;
    }
    // SQLite finds journal files by the name of their database, so stray ones could be taken for
    // the new store's own. They must be out of the way before CreateAndOpen.
    if (medium->HasLeftovers()) {
        std::string aside = medium->MoveAside(problem);
        if (aside.empty()) {
            RunInMemory("cannot move stray journal files of '" + filePath + "' aside: " + problem, true);
            return false;
        }
        Log::Warning("preference store journal files without their store were moved aside to '" + aside + "*'");
    }
    return CreateAndOpen();
}

// The new store is made only once the damaged one has another name, so nothing is written over it.
// If the move fails, the store runs in memory and a later flush meets the file again in OpenAgain.
bool PreferenceStore::ReplaceDamaged(const std::string& problem) {
    std::string moveProblem;
    std::string aside = medium->MoveAside(moveProblem);
    if (aside.empty()) {
        RunInMemory("'" + filePath + "' is damaged (" + problem + ") and cannot be moved aside: " + moveProblem, true);
        return false;
    }
    Log::Warning("preference store '" + filePath + "' is damaged (" + problem + "); kept as '" + aside +
                 "', starting with an empty store");
    // Has a key of its own, so the Clear of SAVE_NOTICE in a successful Flush does not take it
    // away.
    Notices::Current().Post(DAMAGED_NOTICE, DAMAGED_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
    return CreateAndOpen();
}

// Opens what it has just created through the same path as an existing file, so success means that
// the new store could be read back too. Either failure may pass, so later flushes try again.
bool PreferenceStore::CreateAndOpen() {
    std::string problem;
    if (!medium->Create(problem)) {
        RunInMemory("cannot create '" + filePath + "': " + problem, true);
        return false;
    }
    if (OpenDatabase(problem) != PreferenceDatabase::OpenResult::OPENED) {
        RunInMemory("cannot open the new store '" + filePath + "': " + problem, true);
        return false;
    }
    return true;
}

// Replaces values and foreign whatever the result. After a failure the callers either end in
// RunInMemory, which empties both maps, or create a store and come through here again.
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
    const PreferenceMedium::OpenResult result = medium->ReadOnly(contents, problem);
    if (result == PreferenceDatabase::OpenResult::MISSING) return;  // no progress to show
    if (result != PreferenceDatabase::OpenResult::OPENED) {
        Log::Warning("preference store: '" + filePath + "' cannot be read either (" + problem +
                     "); starting from nothing");
        return;
    }
    // Copied, then moved into read: values goes on changing with the setters, while read stays as
    // the file was. If the file holds 5 and this run sets 7, values has 7 and read still has 5,
    // which tells MergeKey that this run changed the key.
    values = contents.values;
    foreign = contents.foreign;
    read = std::move(contents);
    Log::Warning("preference store: read " + std::to_string(values.size()) + " entries from '" + filePath +
                 "' without opening it to write; the game plays on from them and saves once the file can be written");
}

// Releasing closes the medium and gives the folder up, so Reconnect has to claim it anew. Clearing
// pending loses no change here: this is reached only from Open, which has already emptied it
// through Close.
void PreferenceStore::RunInMemory(const std::string& reason, bool mayPass) {
    medium->Release();
    values.clear();
    foreign.clear();
    pending.clear();
    retry = mayPass;
    read.reset();
    Log::Error("preference store: " + reason + "; running with an in-memory store, " +
               (mayPass ? "saving again once the file can be used" : "nothing will be saved"));
    Notices::Current().Post(SAVE_NOTICE, SAVE_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
}

// Leaves mergeRules and revision as they are, so rules hold across a reopen and the revision does
// not go back to a number an owner has already seen.
void PreferenceStore::Close() {
    medium->Release();
    values.clear();
    foreign.clear();
    pending.clear();
    filePath.clear();
    dataDir.clear();
    retry = false;
    read.reset();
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

// Does not convert: a key holding the string "12" gives the default, not 12.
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

// Keeps one pending change per key, so setting 1, 2 and then 3 between two flushes writes 3. The
// value is not compared with the old one: setting the same value again is a change to write too.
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
    // An empty optional marks a deletion to write. It is noted even when memory lacks the key,
    // because the file may still hold it.
    pending[key] = std::nullopt;
}

bool PreferenceStore::Flush() {
    if (!medium->IsOpen() && !(retry && Reconnect())) return false;
    // Checked after Reconnect, whose merge can both add to pending and empty it. With nothing left
    // to write, memory and file agree, which counts as a success.
    if (pending.empty()) {
        Notices::Current().Clear(SAVE_NOTICE);
        return true;
    }
    std::string problem;
    if (!medium->Write(pending, problem)) {
        Log::Error("preference store: flush to '" + filePath + "' failed (" + problem +
                   "); the changes stay in memory for the next flush");
        Notices::Current().Post(SAVE_NOTICE, SAVE_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
        return false;
    }
    // Emptied only after a successful write. A failed one applied none of the changes, so the
    // whole set can be written again.
    pending.clear();
    Notices::Current().Clear(SAVE_NOTICE);
    return true;
}

// Claims, opens and merges, in that order. If the file cannot be opened, the claim is given back,
// so the folder is not kept from another game between flushes.
bool PreferenceStore::Reconnect() {
    std::string problem, where;
    medium->SetBusyTimeout(RETRY_BUSY_TIMEOUT_MS);
    // Never waits: a folder another game holds costs one failed flock.
    if (medium->Claim(dataDir, where, problem) != FolderLock::Result::ACQUIRED) return false;
    PreferenceContents stored;
    if (!OpenAgain(stored)) {
        medium->Release();
        return false;
    }
    Log::Info("preference store: '" + filePath + "' can be used again; the changes made meanwhile are saved");
    // The file's contents arrive in a separate object because memory may hold changes they must
    // not overwrite. The merge needs read as its base, so read is dropped only afterwards.
    MergeWith(std::move(stored));
    retry = false;
    read.reset();
    return true;
}

// Makes the same choices as OpenFile but fills stored and stays clear of RunInMemory, which would
// throw away the changes made in memory meanwhile. Returning false with retry still set means that
// the next flush tries again.
bool PreferenceStore::OpenAgain(PreferenceContents& stored) {
    std::string problem;
    switch (medium->Open(stored, problem)) {
        case PreferenceDatabase::OpenResult::OPENED:
            return true;
        case PreferenceDatabase::OpenResult::FAILED:
            return false;  // still busy or not writable: the next flush tries again
        case PreferenceDatabase::OpenResult::NEWER:
            // Ends the retries: with the medium closed and retry off, later flushes return false
            // without touching the file.
            retry = false;
            Log::Error("preference store: '" + filePath + "' is now " + problem +
                       "; it is left as it is and this run saves nothing");
            Notices::Current().Post(SAVE_NOTICE, NEWER_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
            return false;
        case PreferenceDatabase::OpenResult::DAMAGED: {
            std::string aside = medium->MoveAside(problem);
            if (aside.empty()) return false;
            Log::Warning("preference store '" + filePath + "' is damaged; kept as '" + aside + "'");
            Notices::Current().Post(DAMAGED_NOTICE, DAMAGED_NOTICE_TEXT, NoticeKind::NOTICE_WARNING);
            return CreateAgain(stored, problem);
        }
        case PreferenceDatabase::OpenResult::MISSING:
            if (medium->HasLeftovers() && medium->MoveAside(problem).empty()) return false;
            return CreateAgain(stored, problem);
    }
    return false;
}

// Leaves in stored what the new, empty store holds, so MergeWith then queues the values in memory
// to be written to it.
bool PreferenceStore::CreateAgain(PreferenceContents& stored, std::string& problem) {
    return medium->Create(problem) && medium->Open(stored, problem) == PreferenceDatabase::OpenResult::OPENED;
}

void PreferenceStore::MergeWith(PreferenceContents stored) {
    // Compared at the end, so one log line covers however many keys were taken over.
    const int before = revision;
    for (const auto& [key, value] : stored.values) MergeKey(key, value);
    // A key the file lacks never takes a value away: what this run holds is written back.
    for (const auto& [key, value] : values)
        if (!stored.values.count(key) && !pending.count(key)) pending[key] = value;
    for (auto& [key, literal] : stored.foreign) {
        if (pending.count(key)) continue;  // this run replaced it
        values.erase(key);
        foreign[key] = std::move(literal);
    }
    if (revision != before) Log::Info("preference store: values saved meanwhile by another run were taken over");
}

// Merges one key three ways, where an empty optional means no value. With base 5, stored 8 and
// ours 5, only the file changed: values gets 8, nothing stays pending and the revision moves.
void PreferenceStore::MergeKey(const std::string& key, const PreferenceValue& stored) {
    std::optional<PreferenceValue> base, ours;
    if (read) {
        auto found = read->values.find(key);
        if (found != read->values.end()) base = found->second;
    }
    if (auto found = values.find(key); found != values.end()) ours = found->second;
    if (base == stored) return;  // what this run read: its own value stands (and is pending if changed)
    if (ours == stored) {
        pending.erase(key);  // the file already holds it
        return;
    }
    PreferenceValue chosen = stored;
    // Reached when the file changed the key; this asks whether this run did too. With base 5,
    // stored 8 and ours 7, a rule that adds up both gains returns 10, which is queued and put in
    // values. Without a rule 8 replaces 7. A key this run deleted comes back here, since the
    // outcome is a value in either case.
    if (ours != base) {
        auto rule = mergeRules.find(key);
        if (rule != mergeRules.end())
            chosen = rule->second(base, stored, ours);
        else
            Log::Warning("preference store: '" + key +
                         "' was changed both in this run and in the file; the file's value is kept");
    }
    if (chosen == stored)
        pending.erase(key);
    else
        pending[key] = chosen;
    // When the rule picks the value memory already has, it is written but the revision stays, as
    // owners have nothing to reread.
    if (ours != chosen) {
        values[key] = chosen;
        foreign.erase(key);
        ++revision;
    }
}

}  // namespace engine
