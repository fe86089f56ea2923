#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/data/PreferenceDatabase.h"
#include "engine/data/PreferenceMedium.h"

namespace engine {

// The player's preferences: keys to 32-bit integers or strings, kept in an SQLite file in the data
// folder. Reads and writes work on memory; Flush writes every change since the last flush in one
// committed transaction, so after a crash or a kill the file holds the state of the last finished
// flush or of the one before it, never a mix. Close does not flush.
//
// The store runs in one of two modes:
// - persistent: Open got the folder's lock and a readable store file (a new empty one if there was
//   none, or if the old one was damaged: that file is renamed aside, never deleted, with a warning);
// - in memory: no data folder, the folder is locked by another store (another process, or a second
//   store in this one), the file cannot be used now (no permission, no file descriptors left, a folder
//   where the file or its WAL goes; another program holding it past a busy timeout) or was written by
//   a newer format version. Such a file may hold the player's progress: it is left exactly as it is.
//   The reason is logged as an error once, and the player is told (Notices, SAVE_NOTICE) until a flush
//   reaches the disk. A file that could not be opened to write but is ours and readable is read
//   without being touched, and its values are the store's (progress shows). Reads and writes work as
//   usual on memory. A store that was never opened, or was closed, is in this mode too.
//
// A store in memory for a reason that may pass (the folder's lock or the file busy, the file not
// writable now) tries the file again at every Flush: the folder's lock without waiting, the file with
// RETRY_BUSY_TIMEOUT_MS of wait, so a save point on the frame thread never stalls for long. Once it
// gets the file, the changes made in memory meanwhile are written in that same flush and the notice
// is cleared. What the file holds then may differ from what this run read (or it read nothing): no
// value this run never saw is written over blindly. Key by key:
// - the file holds what this run read, or lacks the key: this run's value is written;
// - the file holds a value this run never saw and this run left the key as it read it (or never had
//   it): the file's value is kept and becomes the store's;
// - both changed it: the key's MergeRule decides, when the owner gave one; otherwise the file's value
//   is kept (with a warning), as the one that cannot be rebuilt.
// Revision() moves whenever values were taken from the file this way, for owners that keep a copy.
// A newer format version found then is left alone, as at Open, and no longer tried.
// The file is the platform's PreferenceMedium: the SQLite file here, the browser's storage in the web
// build; a store can also be given another medium (tests run both kinds through the same checks).
// Used from the frame thread only.
class PreferenceStore {
public:
    static constexpr const char* FILE_NAME = "prefs.sqlite";
    static constexpr const char* LOCK_FILE_NAME = "prefs.lock";
    // The player is told while changes cannot reach the disk (Notices), under this key.
    static constexpr const char* SAVE_NOTICE = "preferences.save";
    static constexpr const char* SAVE_NOTICE_TEXT = "Progress cannot be saved";
    static constexpr const char* NEWER_NOTICE_TEXT = "Progress is from a newer version and cannot be saved here";
    // A damaged store was kept aside and a new one started (shown until the player taps it away).
    static constexpr const char* DAMAGED_NOTICE = "preferences.damaged";
    static constexpr const char* DAMAGED_NOTICE_TEXT = "Saved progress was damaged: it was kept aside";
    // The wait for a busy file when a store in memory tries it again at a flush: a save point on the
    // frame thread costs at most about this much while another program holds the file.
    static constexpr int RETRY_BUSY_TIMEOUT_MS = 5;

    // Decides a key that both this run and the file changed since this run read it: `base` is the
    // value this run read (none: it read no value), `stored` the file's, `ours` the value in memory
    // (none: this run deleted it). The result is written and becomes the store's value.
    using MergeRule =
        std::function<PreferenceValue(const std::optional<PreferenceValue>& base, const PreferenceValue& stored,
                                      const std::optional<PreferenceValue>& ours)>;

    PreferenceStore() : PreferenceStore(PreferenceMedium::ForPlatform()) {}
    explicit PreferenceStore(std::unique_ptr<PreferenceMedium> medium) : medium(std::move(medium)) {}
    ~PreferenceStore() { Close(); }
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Creates dataDir when missing. True when the store is persistent; false when it runs in memory.
    bool Open(const std::string& dataDir);
    // Drops unflushed changes and the lock; the store is then empty and in memory.
    void Close();
    bool IsPersistent() const { return medium->IsOpen(); }
    const std::string& FilePath() const { return filePath; }

    // Keys holding an integer or a string; a foreign value (below) is not one of them.
    bool HasKey(const std::string& key) const;
    // Every key held now (flushed or not), in key order.
    std::vector<std::string> Keys() const;
    // The integer or string under `key`, if there is one.
    std::optional<PreferenceValue> Get(const std::string& key) const;
    // The default when the key is missing or holds the other type.
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    // The SQL literal ("17.0", "X'00FF'", "4294967296") of a value of a type the store does not read,
    // when the file holds one under `key`. It stays in the file until the key is set or deleted.
    std::optional<std::string> ForeignValue(const std::string& key) const;
    void SetInt(const std::string& key, std::int32_t value);
    void SetString(const std::string& key, const std::string& value);
    void DeleteKey(const std::string& key);

    // True when every change is on disk. On failure (disk full, read-only, I/O error) an error is
    // logged and the changes stay in memory, to be written by the next flush. In memory mode: false.
    bool Flush();
    bool HasUnflushedChanges() const { return !pending.empty(); }

    // How `key` is merged when a flush gets the file back after running in memory (see above).
    void SetMergeRule(const std::string& key, MergeRule rule) { mergeRules[key] = std::move(rule); }
    // Moves each time values were taken from the file other than through this store's setters.
    int Revision() const { return revision; }

    // The data folder: overrideDir when given (the --data-dir flag), else the per-user preference path
    // of SDL for org "Salvo", app "Salvo". Created when missing. Empty (with an error logged) when no
    // folder can be had.
    static std::string ResolveDataDir(const std::string& overrideDir);

private:
    bool OpenFile();
    bool ReplaceDamaged(const std::string& problem);
    bool CreateAndOpen();
    // Goes on in memory; `mayPass`: later flushes try the file again.
    void RunInMemory(const std::string& reason, bool mayPass);
    // After RunInMemory, for a file that may be fine but cannot be opened to write: its values, read
    // without touching it, so the player keeps seeing their progress.
    void ReadWithoutSaving();
    PreferenceMedium::OpenResult OpenDatabase(std::string& problem);
    // The retry at a flush: true when the file is open again and the values are merged with it.
    bool Reconnect();
    bool OpenAgain(PreferenceContents& stored);
    bool CreateAgain(PreferenceContents& stored, std::string& problem);
    void MergeWith(PreferenceContents stored);
    void MergeKey(const std::string& key, const PreferenceValue& stored);

    std::map<std::string, PreferenceValue> values;
    std::map<std::string, std::string> foreign;
    PreferenceChanges pending;
    std::unique_ptr<PreferenceMedium> medium;
    std::string filePath;
    std::string dataDir;
    // In memory: whether flushes try the file again, and what this run read of it (none: nothing).
    bool retry = false;
    std::optional<PreferenceContents> read;
    std::map<std::string, MergeRule> mergeRules;
    int revision = 0;
};

}  // namespace engine
