/*
 * Reads, creates and updates a single-table SQLite file of keys and values. Each opening path
 * first checks the raw header without SQLite, then lets SQLite confirm the marks, the integrity
 * and the table layout, and only then loads the rows. Open goes on to switch the journal and
 * prepare the two statements that Write needs, while ReadOnly closes the file again and Create
 * leaves behind a closed file that must still be opened. The connection and both statements are
 * shared by all these steps, and Close resets them together. Failures come back as a result code
 * plus a text in problem.
 */
#include "engine/data/PreferenceDatabase.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/core/Log.h"
#include "engine/data/StoreFiles.h"

namespace engine {
namespace {

const char* const CREATE_SQL =
    "PRAGMA locking_mode=EXCLUSIVE;"
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "BEGIN;"
    "PRAGMA application_id=1398164560;"  // PreferenceDatabase::APPLICATION_ID
    "PRAGMA user_version=1;"             // PreferenceDatabase::FORMAT_VERSION
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
    "COMMIT;";
// The SQL text repeats both numbers as literals, so changing a constant alone stops the build
// here.
static_assert(PreferenceDatabase::APPLICATION_ID == 1398164560 && PreferenceDatabase::FORMAT_VERSION == 1);

// Needs the primary key on key: a second write of the same key replaces its value in place instead
// of failing on the duplicate.
const char* const UPSERT_SQL =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
const char* const DELETE_SQL = "DELETE FROM prefs WHERE key = ?1";

// Runs a statement and hands its first row to read; returns the SQLite code of the run.
template <typename Reader>
int QueryFirstRow(sqlite3* db, const char* sql, Reader read) {
    // Stays null when the prepare fails, and finalizing null does nothing, so one exit serves
    // every path.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            read(stmt);
            // A row and an empty result both count as success. With no row, read is not called and
            // the caller's variable keeps its initial value.
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

// The text is fetched before its length, because fetching it may convert the value and the byte
// count must describe the converted form. Building the string from that count keeps embedded zero
// bytes. SQL NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    int bytes = sqlite3_column_bytes(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes)) : std::string();
}

// False for anything but a 32-bit integer or text.
bool ColumnValue(sqlite3_stmt* stmt, int column, PreferenceValue& value) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 number = sqlite3_column_int64(stmt, column);
            // Without this check the cast would drop the high bits: 4294967296 would be read as 0.
            // Returning false makes ReadAll list the row as foreign instead.
            if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
                return false;
            value = static_cast<std::int32_t>(number);
            return true;
        }
        case SQLITE_TEXT:
            value = ColumnText(stmt, column);
            return true;
        default:
            return false;
    }
}

// With format 1, version 1 passes, 2 gives NEWER, and 0 or -1 gives DAMAGED. OPENED here means no
// more than "go on", and problem is then left untouched.
PreferenceDatabase::OpenResult CheckVersion(sqlite3_int64 version, std::string& problem) {
    if (version == PreferenceDatabase::FORMAT_VERSION) return PreferenceDatabase::OpenResult::OPENED;
    if (version > PreferenceDatabase::FORMAT_VERSION) {
        problem = "written by a newer version of the game (store format " + std::to_string(version) + ")";
        return PreferenceDatabase::OpenResult::NEWER;
    }
    problem = "unknown store format version " + std::to_string(version);
    return PreferenceDatabase::OpenResult::DAMAGED;
}

// SQLite stores header integers with the high byte first, so bytes 00 00 01 02 give 258. Going
// through unsigned char keeps bytes of 0x80 and above from being sign-extended.
std::uint32_t BigEndian32(const char* bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Up to size bytes from the start of the file; -1 (errno set) when the file cannot be opened or read.
ssize_t ReadStart(const std::string& path, char* buffer, std::size_t size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    ssize_t got = 0;
    // A read may return fewer bytes than asked for, so the loop goes on until the buffer is full
    // or the file ends. An interrupted read is repeated and does not count as a failure.
    while (static_cast<std::size_t>(got) < size) {
        ssize_t n = ::read(fd, buffer + got, size - static_cast<std::size_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0) got = -1;
            break;
        }
        got += n;
    }
    // close may overwrite errno, and CheckHeader builds its message from it.
    int error = errno;
    ::close(fd);
    errno = error;
    return got;
}

// Reads the 100-byte file header without SQLite. SQLite itself would act on a file beside a foreign or
// empty one: it deletes or checkpoints a WAL it finds there. So only a file that names itself as
// ours, in a format we know, is handed to SQLite. A file we cannot read now (no descriptors left, no
// permission, a folder in its place) may be fine: that is FAILED, never DAMAGED.
PreferenceDatabase::OpenResult CheckHeader(const std::string& path, std::string& problem) {
    char header[100] = {};
    ssize_t got = ReadStart(path, header, sizeof header);
    if (got < 0) {
        problem = std::string("cannot read the file: ") + std::strerror(errno);
        return PreferenceDatabase::OpenResult::FAILED;
    }
    if (got == 0) {
        problem = "empty file";
        return PreferenceDatabase::OpenResult::DAMAGED;
    }
    // A file of 40 bytes ends here because a complete header has 100. Comparing 16 bytes includes
    // the zero that ends the 15-character signature.
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, "SQLite format 3", 16) != 0) {
        problem = "not an SQLite database";
        return PreferenceDatabase::OpenResult::DAMAGED;
    }
    std::uint32_t applicationId = BigEndian32(header + 68);
    if (applicationId != static_cast<std::uint32_t>(PreferenceDatabase::APPLICATION_ID)) {
        problem = "not a preference store (application id " + std::to_string(applicationId) + ")";
        return PreferenceDatabase::OpenResult::DAMAGED;
    }
    // The stored version is signed: bytes FF FF FF FF must be read as -1, an unknown version, and
    // not as a huge one that would count as newer.
    return CheckVersion(static_cast<std::int32_t>(BigEndian32(header + 60)), problem);
}

// A path as the file name of an SQLite URI: the characters a URI gives a meaning to are escaped.
std::string UriOf(const std::string& path, const char* query) {
    // The query is appended after the escaped path, so only its own question mark separates the
    // two. For example, "a#1" becomes "a%231", since '#' is 0x23.
    std::string uri = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char HEX[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += HEX[byte >> 4];
            uri += HEX[byte & 15];
        } else {
            uri += c;
        }
    }
    return uri + query;
}

}  // namespace

PreferenceDatabase::~PreferenceDatabase() { Close(); }

void PreferenceDatabase::SetBusyTimeout(int milliseconds) {
    busyTimeoutMs = milliseconds;
    // SQLite keeps the timeout per connection, so an open one must be told now; later opens pick
    // up the stored value.
    if (db) sqlite3_busy_timeout(db, busyTimeoutMs);
}

PreferenceDatabase::OpenResult PreferenceDatabase::ReadOnly(const std::string& path, PreferenceContents& contents,
                                                            std::string& problem) {
    // Any store this object already had open is given up first, whatever the outcome of the new
    // attempt.
    Close();
    std::error_code ec;
    if (!path.empty() && !std::filesystem::exists(std::filesystem::symlink_status(path, ec)) && !ec)
        return OpenResult::MISSING;
    if (OpenResult header = CheckHeader(path, problem); header != OpenResult::OPENED) return header;
    OpenResult result = OpenResult::FAILED;
    // The first pass reads through the journal as usual. The second declares the file unchanging,
    // so SQLite ignores the WAL and takes no locks; commits that exist only in the WAL are then
    // absent from contents.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        int rc = sqlite3_open_v2(UriOf(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) sqlite3_busy_timeout(db, busyTimeoutMs);
        result = rc == SQLITE_OK ? CheckStore(problem) : Classify(rc);
        // The text belongs to the connection and has to be taken before Close below.
        if (rc != SQLITE_OK) problem = ErrorText();
        if (result == OpenResult::OPENED) result = ReadAll(contents, problem);
        Close();
        if (result == OpenResult::OPENED) return result;
        // Drops whatever a failed pass had read, so rows of the two passes never mix. The text in
        // problem may remain from the first pass even when the second succeeds, so it has a
        // meaning only if the result is not OPENED.
        contents = {};
    }
    return result;
}

PreferenceDatabase::OpenResult PreferenceDatabase::Open(const std::string& path, PreferenceContents& contents,
                                                        std::string& problem) {
    Close();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return OpenResult::MISSING;
    if (OpenResult header = CheckHeader(path, problem); header != OpenResult::OPENED) return header;
    // Without the create flag, a file that vanishes after the checks above makes the open fail
    // instead of leaving a new empty database in its place.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        problem = ErrorText();
        Close();
        // Classify looks at nothing but the code, so it may follow Close; ErrorText may not.
        return Classify(rc);
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite opens a file it may not write to for reading only, and says so only at the first write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        problem = "the file cannot be written: no permission, or a read-only file or file system";
        Close();
        return OpenResult::FAILED;
    }
    // Nothing may be written to the file before it is known to be ours: Configure comes last.
    OpenResult result = CheckStore(problem);
    // Each step runs only if the one before it ended in OPENED, so the result and problem describe
    // the first step that failed.
    if (result == OpenResult::OPENED) result = ReadAll(contents, problem);
    if (result == OpenResult::OPENED) result = Configure(problem);
    if (result != OpenResult::OPENED) {
        // The rows may already be complete when Configure fails. They are cleared so that a caller
        // gets contents only together with an open store.
        contents = {};
        Close();
    }
    return result;
}

// Asks SQLite for the id and version again although CheckHeader has seen them: that check read the
// main file alone, while SQLite also takes account of pages in the WAL.
PreferenceDatabase::OpenResult PreferenceDatabase::CheckStore(std::string& problem) {
    // Neither pragma touches the file.
    if (!Exec("PRAGMA locking_mode=EXCLUSIVE; PRAGMA trusted_schema=OFF;", problem)) return OpenResult::FAILED;
    sqlite3_int64 applicationId = 0, version = 0;
    int rc = QueryFirstRow(db, "PRAGMA application_id",
                           [&](sqlite3_stmt* s) { applicationId = sqlite3_column_int64(s, 0); });
    if (rc == SQLITE_OK)
        rc = QueryFirstRow(db, "PRAGMA user_version", [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); });
    if (rc != SQLITE_OK) {
        problem = ErrorText();
        return Classify(rc);
    }
    if (applicationId != APPLICATION_ID) {
        problem = "not a preference store (application id " + std::to_string(applicationId) + ")";
        return OpenResult::DAMAGED;
    }
    if (OpenResult known = CheckVersion(version, problem); known != OpenResult::OPENED) return known;
    return CheckLayout(problem);
}

PreferenceDatabase::OpenResult PreferenceDatabase::CheckLayout(std::string& problem) {
    // quick_check yields the single row "ok" for a sound file, otherwise rows describing problems,
    // of which the first is enough for the message.
    std::string verdict;
    int rc = QueryFirstRow(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) { verdict = ColumnText(s, 0); });
    if (rc != SQLITE_OK) {
        problem = ErrorText();
        return Classify(rc);
    }
    if (verdict != "ok") {
        problem = "integrity check failed: " + verdict;
        return OpenResult::DAMAGED;
    }
    // Builds a fingerprint of name and primary key position, where 0 means not part of the key,
    // hence "key:1,value:0". If there is no such table, or the name belongs to a view, the
    // aggregate is NULL and columns ends up empty, which is reported as a wrong layout.
    std::string columns;
    rc = QueryFirstRow(db,
                       "SELECT group_concat(name || ':' || pk, ',') FROM pragma_table_info('prefs')"
                       " WHERE EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'prefs')",
                       [&](sqlite3_stmt* s) { columns = ColumnText(s, 0); });
    if (rc != SQLITE_OK) {
        problem = ErrorText();
        return Classify(rc);
    }
    if (columns != "key:1,value:0") {
        problem = "unexpected table layout '" + columns + "'";
        return OpenResult::DAMAGED;
    }
    return OpenResult::OPENED;
}

// Sorts each row into values or foreign by the type SQLite stored. The third column, quote(value),
// supplies the SQL literal for rows that ColumnValue turns down, such as 17.0 for a real.
PreferenceDatabase::OpenResult PreferenceDatabase::ReadAll(PreferenceContents& contents, std::string& problem) {
    contents = {};
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value, quote(value) FROM prefs", -1, &stmt, nullptr);
    int skipped = 0;
    // rc is set back to OK for each row so that the loop can go on. It ends as SQLITE_DONE only
    // after the last row; a failed prepare or step leaves its error code for the check below.
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        PreferenceValue value;
        // The column's TEXT type turns numbers into text but leaves blobs alone, so a key written
        // by another program can still be a blob.
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT)
            ++skipped;
        else if (ColumnValue(stmt, 1, value))
            contents.values[ColumnText(stmt, 0)] = std::move(value);
        else
            contents.foreign[ColumnText(stmt, 0)] = ColumnText(stmt, 2);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        problem = ErrorText();
        return Classify(rc);
    }
    if (skipped > 0)
        Log::Warning("preference store: " + std::to_string(skipped) + " entries without a text key were ignored");
    if (!contents.foreign.empty())
        Log::Info("preference store: " + std::to_string(contents.foreign.size()) +
                  " entries hold a value that is neither a 32-bit integer nor text; they are left as they are");
    return OpenResult::OPENED;
}

PreferenceDatabase::OpenResult PreferenceDatabase::Configure(std::string& problem) {
    std::string mode;
    int rc = QueryFirstRow(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc != SQLITE_OK || mode != "wal") {
        problem = rc != SQLITE_OK ? ErrorText() : "cannot switch the journal to WAL (got '" + mode + "')";
        return OpenResult::FAILED;
    }
    if (!Exec("PRAGMA synchronous=FULL", problem) || !Prepare(problem)) return OpenResult::FAILED;
    return OpenResult::OPENED;
}

// If the second statement fails, the first stays allocated until Close, which Open calls for any
// result other than OPENED.
bool PreferenceDatabase::Prepare(std::string& problem) {
    if (sqlite3_prepare_v2(db, UPSERT_SQL, -1, &upsert, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, DELETE_SQL, -1, &erase, nullptr) == SQLITE_OK)
        return true;
    problem = ErrorText();
    return false;
}

bool PreferenceDatabase::Create(const std::string& path, std::string& problem) {
    Close();
    std::string building = path + ".new";
    // Left by a creation that was cut short; it never held any values.
    StoreFiles::RemoveWithCompanions(building);
    int rc = sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    bool built = rc == SQLITE_OK && Exec(CREATE_SQL, problem);
    // Read before the close below, since the message lives in the connection.
    if (rc != SQLITE_OK) problem = ErrorText();
    // Closing checkpoints the WAL into the file, syncs it and removes the WAL.
    rc = sqlite3_close_v2(db);
    db = nullptr;
    if (built && rc != SQLITE_OK) problem = "cannot close the new store";
    // The rename is reached only after a successful close, because until then the new tables may
    // still be in the WAL, which does not move with the main file.
    built = built && rc == SQLITE_OK && StoreFiles::RenameNoReplace(building, path, problem);
    if (built)
        StoreFiles::SyncFolder(std::filesystem::path(path).parent_path().string());
    else
        StoreFiles::RemoveWithCompanions(building);
    return built;
}

bool PreferenceDatabase::Write(const PreferenceChanges& changes, std::string& problem) {
    if (!db) {
        problem = "the store file is not open";
        return false;
    }
    // IMMEDIATE takes the write lock at once, so a busy file is noticed here, after the busy
    // timeout, before any change is made.
    if (!Exec("BEGIN IMMEDIATE", problem)) return false;
    for (const auto& [key, value] : changes) {
        if (!WriteOne(key, value)) {
            // Taken before the rollback, which would replace the connection's error message with
            // its own.
            problem = ErrorText();
            // Autocommit is off while a transaction is open. Some errors make SQLite roll back by
            // itself, and a second ROLLBACK would then fail.
            if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (Exec("COMMIT", problem)) return true;
    // A failed commit may already have rolled back on its own (disk full, I/O error).
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Runs one change inside the transaction Write has opened. A value selects the upsert, no value
// the delete; deleting a key that does not exist also succeeds. Needs both statements from
// Prepare.
bool PreferenceDatabase::WriteOne(const std::string& key, const std::optional<PreferenceValue>& value) {
    sqlite3_stmt* stmt = value ? upsert : erase;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // SQLITE_STATIC makes SQLite use the caller's bytes without a copy. This holds because the map
    // in Write outlives the step, and the bindings are cleared before the statement is used again.
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (value && std::holds_alternative<std::int32_t>(*value)) {
        sqlite3_bind_int(stmt, 2, std::get<std::int32_t>(*value));
    } else if (value) {
        const std::string& text = std::get<std::string>(*value);
        sqlite3_bind_text64(stmt, 2, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

// May be called repeatedly, since finalizing null is a no-op. The statements go first:
// sqlite3_close_v2 would otherwise keep the connection, and its hold on the file, alive until the
// last of them is finalized.
void PreferenceDatabase::Close() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(erase);
    upsert = erase = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
}

bool PreferenceDatabase::Exec(const char* sql, std::string& problem) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // SQLite may supply no message, for example when memory runs out; the generic text for the
    // code is used then. On success problem keeps what it had.
    if (rc != SQLITE_OK) problem = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

// Describes the most recent failure on the connection, so call it before any further SQLite call
// or Close. A null connection after a failed open means SQLite could not allocate one.
std::string PreferenceDatabase::ErrorText() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

PreferenceDatabase::OpenResult PreferenceDatabase::Classify(int code) const {
    // Only SQLite's own verdict on the bytes means damage. Anything else (cannot open, I/O error, busy,
    // out of memory, a folder where the WAL goes) may pass by itself: the file is left alone.
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return OpenResult::DAMAGED;
        default:
            return OpenResult::FAILED;
    }
}

}  // namespace engine
