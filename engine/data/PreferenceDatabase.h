#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PreferenceValue = std::variant<std::int32_t, std::string>;
// Key to its new value, or to nothing for a deleted key.
using PreferenceChanges = std::map<std::string, std::optional<PreferenceValue>>;

// What a store file holds. `foreign` has the rows whose value is of a type the store does not read (a
// real, a blob, an integer beyond 32 bits), as SQL literals (17.0, X'00FF', 4294967296): written by
// hand or by another program, they are shown to whoever cares and left in the file until replaced.
struct PreferenceContents {
    std::map<std::string, PreferenceValue> values;
    std::map<std::string, std::string> foreign;
};

// The SQLite file behind the preference store: one table of key → integer or text, marked as ours by
// the application id and a format version in the header. Knows nothing of locking or of moving files;
// the store decides what to do with a file that is missing or damaged.
//
// Journal and sync: WAL with synchronous=FULL. A commit appends to the WAL and fsyncs it before
// returning, and the first sync of a new WAL also syncs the folder, so a flush that returned survives
// power loss; a commit cut short leaves frames without a valid commit record, which recovery ignores,
// so the file is as before or after a flush, never between. The rollback journal in DELETE mode with
// FULL would be atomic too, but its commit point is the journal's unlink, which SQLite only makes
// durable with synchronous=EXTRA; a power cut could then undo a flush already reported as done.
// locking_mode=EXCLUSIVE keeps the WAL index in heap memory: the store's folder lock already keeps
// every other process out, so no -shm file is needed.
class PreferenceDatabase {
public:
    static constexpr std::int32_t APPLICATION_ID = 0x53564C50;  // "SVLP"
    static constexpr int FORMAT_VERSION = 1;
    // How long an open or a write waits for a file another program holds (a reader's transaction, a
    // backup tool) before it counts as failed: long enough for a passing reader, short enough that a
    // start-up never hangs on it.
    static constexpr int BUSY_TIMEOUT_MS = 2000;

    // The wait for a busy file of the opens and writes from now on (BUSY_TIMEOUT_MS until changed);
    // also applied to a file that is open.
    void SetBusyTimeout(int milliseconds);

    PreferenceDatabase() = default;
    ~PreferenceDatabase();
    PreferenceDatabase(const PreferenceDatabase&) = delete;
    PreferenceDatabase& operator=(const PreferenceDatabase&) = delete;

    enum class OpenResult { OPENED, MISSING, DAMAGED, NEWER, FAILED };
    // Opens an existing store and reads all of it into contents. DAMAGED: the bytes are not a store we
    // can read (SQLite finds them corrupt, or they are not ours). A file whose header does not name it
    // as a store of a known format is not even given to SQLite, so neither it nor a journal beside it
    // is touched; one that does may get SQLite's recovery of an interrupted commit, and nothing more.
    // NEWER: a store of a later format version, written by a newer game.
    // FAILED: the file may be fine but could not be used now (no permission, no file descriptors, a
    // folder where the file or its WAL goes, busy, out of memory, I/O error).
    OpenResult Open(const std::string& path, PreferenceContents& contents, std::string& problem);
    // Reads all of an existing store without writing to it or its journal, for a file that cannot be
    // opened to write: first as SQLite reads any file (with what its journal holds), then, when even
    // that cannot be had (a folder where the journal goes), the main file as it stands. Closed after.
    // MISSING when there is no file under path.
    OpenResult ReadOnly(const std::string& path, PreferenceContents& contents, std::string& problem);
    // Builds an empty store under path, which must not exist. Built beside it and renamed into place,
    // so an interrupted creation never leaves a half-made store under the real name.
    bool Create(const std::string& path, std::string& problem);
    // Applies the changes in one committed transaction: all or none of them.
    bool Write(const PreferenceChanges& changes, std::string& problem);
    void Close();
    bool IsOpen() const { return db != nullptr; }

private:
    OpenResult CheckStore(std::string& problem);
    OpenResult CheckLayout(std::string& problem);
    OpenResult Configure(std::string& problem);
    OpenResult ReadAll(PreferenceContents& contents, std::string& problem);
    bool Prepare(std::string& problem);
    bool WriteOne(const std::string& key, const std::optional<PreferenceValue>& value);
    bool Exec(const char* sql, std::string& problem);
    std::string ErrorText() const;
    OpenResult Classify(int code) const;

    sqlite3* db = nullptr;
    int busyTimeoutMs = BUSY_TIMEOUT_MS;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
};

}  // namespace engine
