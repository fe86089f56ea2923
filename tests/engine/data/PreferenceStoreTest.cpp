/*
 * Exercises a SQLite-backed preference store against real files in a temporary folder that is made
 * and removed around each test. Most tests fill a store, flush and close it, do something to its
 * files, then reopen it and check values, captured log lines, the on-screen save notice and files
 * set aside as damaged. Because an open store keeps other stores out of its folder, a test ends or
 * closes one before it opens the next, unless that conflict is the subject. Work that needs
 * another process goes through a spawned helper that reports in lines of text, or through a forked
 * child with fewer privileges. Process-wide state such as notices, resource limits and environment
 * variables outlives a store, so the code that changes it also puts it back.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/PreferenceStore.h"
#include "tests/helpers/PrefsCrashRecord.h"

// Handed to posix_spawn so the helper runs with the environment of the test process.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Takes the bytes unformatted, so NULs, line ends and white space survive. A file that is missing
// or cannot be read gives an empty string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content: a longer old file leaves no tail behind.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lists what was set aside as damaged, journals included. The order matters: a name sorts before
// the same name with a suffix, so a store comes directly before its own "-wal" file, which the
// journal test relies on.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Runs the helper with mode and dir; stdout of the child comes back through a pipe.
struct Child {
    // Stays -1 when the pipes or the spawn failed; callers check it before they send a signal.
    pid_t pid = -1;
    // The parent's end of the child's stdout, owned by this object until Finish closes it.
    int output = -1;
    int input = -1;  // the child's stdin
    // Everything read so far, across calls. WaitForLines counts from the start of this text, so
    // its argument is the total number of lines and not the number of further ones.
    std::string said;

    // The helper gets mode as its first argument and dir as its second. A failure to start is
    // reported only through pid being -1.
    static Child Start(const std::string& mode, const std::string& dir) {
        Child child;
        int fds[2], in[2];
        if (::pipe(fds) != 0) return child;
        // Close-on-exec keeps the write end out of any other process the test starts; a stray copy
        // there would stop this child from ever seeing the end of its input. The duplicate made on
        // stdin below does not inherit the flag, so it stays open in the child.
        if (::pipe2(in, O_CLOEXEC) != 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return child;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in the child in the order they are added, so the ends are duplicated
        // onto stdout and stdin before the original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addclose(&actions, in[0]);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        std::string program = std::string(SALVO_HELPER_DIR) + "/prefs_crash_child";
        char* argv[] = {program.data(), const_cast<char*>(mode.c_str()), const_cast<char*>(dir.c_str()), nullptr};
        // posix_spawn returns an error number, not -1 with errno, and the pid it leaves after a
        // failure is unspecified, hence the reset.
        if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
        // The child's ends must be closed in the parent as well: as long as the parent holds a
        // write end of the output pipe, ReadSome cannot see the end of the child's output.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        ::close(in[0]);
        child.output = fds[0];
        child.input = in[1];
        return child;
    }

    // One line to the child's stdin.
    void Tell(const std::string& line) {
        // The newline is part of the same write, so the child receives a whole line at once.
        const std::string text = line + "\n";
        EXPECT_EQ(::write(input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Reads until the child has printed at least lines lines; false at the end of its output or
    // after two minutes. The wait is for the child's lines, not a pace: the limit only ends a round
    // whose child hangs, and a sanitizer build on a loaded machine may take seconds to start one.
    bool WaitForLines(std::size_t lines) {
        // The steady clock does not jump when the system time is set, so the limit stays two
        // minutes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n')) < lines) {
            // Poll waits 100 ms at a time, so the deadline is still looked at while the child is
            // silent. It also returns when the child closes its output; ReadSome then gets nothing
            // and ends the wait with false.
            pollfd ready{output, POLLIN, 0};
            if (::poll(&ready, 1, 100) > 0 && !ReadSome()) return false;
            if (std::chrono::steady_clock::now() > deadline) return false;
        }
        return true;
    }

    // Everything the child wrote, once it has ended; and how it ended.
    std::string Finish(int& status) {
        // Closing stdin first gives a child that waits for another line an end of file, so it can
        // finish.
        if (input >= 0) ::close(input);
        input = -1;
        // The output is drained before waitpid. The other way round, a child with more to say than
        // the pipe holds would block in its write and never exit.
        while (ReadSome()) {
        }
        ::close(output);
        ::waitpid(pid, &status, 0);
        // Includes lines that WaitForLines had already read, so callers compare against the
        // complete output.
        return said;
    }

private:
    // Blocks until there is something to read. False stands for the end of the output and for a
    // read error alike.
    bool ReadSome() {
        char buffer[4096];
        ssize_t n = ::read(output, buffer, sizeof buffer);
        if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
        return n > 0;
    }
};

// Googletest builds a new fixture object for each test, so no test sees the files of another.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "salvo-prefs-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so dir may be taken from pattern
        // only after the call. A fatal failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code the removal does not throw; a leftover folder does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path StorePath() const { return dir / PreferenceStore::FILE_NAME; }

    // A flushed and closed store holding the given number of keys.
    void MakeStore(int keys) {
        // The store is destroyed on return, which frees the folder for whatever the caller opens
        // next.
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        // Each value is one letter 100 times, picked by the key's number: key0 holds 'a', key1
        // 'b', key2 'c', and after key25 the letters start over. Other tests compute the expected
        // value the same way.
        for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
        ASSERT_TRUE(store.Flush());
    }

    fs::path dir;
};

TEST_F(PreferenceStoreTest, FlushedValuesSurviveCloseAndReopen) {
    // The length has to be given, since construction from a plain literal would stop at the NUL
    // after 3 bytes. It counts 3 + 1 + 7 bytes up to the space, then 2 + 1 + 2 for the two-byte
    // letters around the t: 16.
    const std::string tricky("nul\0inside \xc3\xa9t\xc3\xa9", 16);
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        EXPECT_TRUE(store.IsPersistent());
        store.SetInt("SaveSkinBought0", 1);
        // The two ends of the 32-bit range show that nothing is narrowed or loses its sign on the
        // way to the file and back.
        store.SetInt("min", std::numeric_limits<std::int32_t>::min());
        store.SetInt("max", std::numeric_limits<std::int32_t>::max());
        store.SetString("_data", R"({"sound":true,"money":100})");
        store.SetString("tricky", tricky);
        store.SetString("empty", "");
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.HasUnflushedChanges());
    }
    // Can open the folder only because the first store went out of scope at the brace above.
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.GetInt("SaveSkinBought0", 0), 1);
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetInt("max", 0), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetString("_data"), R"({"sound":true,"money":100})");
    EXPECT_EQ(store.GetString("tricky"), tricky);
    // A stored empty string must stay distinct from a missing key, so the key has to exist and the
    // default must not be returned.
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_FALSE(store.HasKey("missing"));
}

TEST_F(PreferenceStoreTest, ChangesAfterTheLastFlushAreNotOnDisk) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        store.SetInt("kept", 1);
        store.SetInt("deleted later", 2);
        ASSERT_TRUE(store.Flush());
        // Three kinds of unflushed change follow: overwriting, adding and deleting. Each is
        // visible in memory at once, and each must be gone after the reopen.
        store.SetInt("kept", 10);
        store.SetInt("new", 3);
        store.DeleteKey("deleted later");
        EXPECT_EQ(store.GetInt("kept", 0), 10);
        EXPECT_TRUE(store.HasUnflushedChanges());
        // Close does not flush: what is still pending is dropped.
        store.Close();
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.GetInt("kept", 0), 1);
    EXPECT_FALSE(store.HasKey("new"));
    EXPECT_EQ(store.GetInt("deleted later", 0), 2);
}

TEST_F(PreferenceStoreTest, DeleteTakesEffectAtOnceAndOnDiskAtTheFlush) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        store.SetInt("gone", 1);
        store.SetString("back", "old");
        ASSERT_TRUE(store.Flush());
        // Between two flushes "gone" is only deleted, while "back" is deleted and then set again,
        // so the later set has to win. Deleting a key that never existed must neither fail nor
        // create it.
        store.DeleteKey("gone");
        store.DeleteKey("back");
        store.SetString("back", "new");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("gone"));
        // The default comes back before any flush, so reads follow the pending deletion and not
        // the file.
        EXPECT_EQ(store.GetInt("gone", 5), 5);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetString("back"), "new");
    EXPECT_FALSE(store.HasKey("never there"));
}

TEST_F(PreferenceStoreTest, ReadingTheOtherTypeGivesTheDefaultAlsoAfterReopen) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        store.SetInt("number", 12);
        store.SetString("digits", "12");
        // The same key is written with both types before the flush; the last write decides the
        // type, so GetInt returns its default of 7 and not the older 1.
        store.SetInt("retyped", 1);
        store.SetString("retyped", "now text");
        EXPECT_EQ(store.GetString("number", "default"), "default");
        EXPECT_EQ(store.GetInt("digits", 7), 7);
        EXPECT_EQ(store.GetInt("retyped", 7), 7);
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.GetInt("number", 0), 12);
    EXPECT_EQ(store.GetString("number", "default"), "default");
    EXPECT_EQ(store.GetString("digits"), "12");
    // The text "12" must not turn into a number on its way through the database, even though its
    // digits would read as one.
    EXPECT_EQ(store.GetInt("digits", 7), 7);
    EXPECT_EQ(store.GetString("retyped"), "now text");
}

TEST_F(PreferenceStoreTest, OpenCreatesAMissingDataFolder) {
    // Two levels are missing, so the open has to create the parent as well.
    fs::path nested = dir / "a" / "b";
    PreferenceStore store;
    ASSERT_TRUE(store.Open(nested.string()));
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(fs::is_regular_file(nested / PreferenceStore::FILE_NAME));
}

// A folder that cannot be made is said once, with its path and why; the store then says it runs in
// memory without naming an empty folder ("no data folder ''" read as a second, different fault).
TEST_F(PreferenceStoreTest, AFolderThatCannotBeMadeIsSaidOnceAndTheStoreRunsInMemory) {
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the path below it is tried.
    std::ofstream(dir / "plain-file") << "x";
    // A folder below a regular file cannot be created by any user, root included, so the case does
    // not depend on permissions.
    const fs::path below = dir / "plain-file" / "saves";
    // Declared before both calls, so the counts cover what ResolveDataDir and Open log together.
    LogCapture log;
    const std::string resolved = PreferenceStore::ResolveDataDir(below.string());
    PreferenceStore store;
    EXPECT_FALSE(store.Open(resolved));
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_EQ(log.Count(LogLevel::ERROR, "cannot create the data folder '" + below.string() + "'"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::ERROR, "no data folder to keep the preferences in"), 1) << log.All();
    EXPECT_EQ(log.All().find("''"), std::string::npos) << log.All();
}

TEST_F(PreferenceStoreTest, AStoreThatWasNeverOpenedWorksInMemoryAndWritesNothing) {
    PreferenceStore store;
    store.SetInt("x", 3);
    EXPECT_EQ(store.GetInt("x", 0), 3);
    EXPECT_FALSE(store.IsPersistent());
    // False means not saved; the value set above stays readable all the same.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(fs::is_empty(dir));
}

// ---- damaged files ----

struct DamageCase {
    const char* name;
    // Gets the bytes of a valid store and returns the bytes to put in its place; some cases ignore
    // the input. A plain function pointer is enough because the lambdas in the table capture
    // nothing.
    std::string (*make)(const std::string& validStore);
};

// The seed fixes the sequence, and the standard defines the generator's output exactly, so a
// failing case can be repeated with the same bytes. Each byte is the low 8 bits of one 32-bit
// number.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// Builds a real SQLite database in the system's temporary folder and returns its bytes. The
// process id in the name keeps test runs side by side from using the same file.
std::string ForeignDatabase(const char* name, const char* sql) {
    std::string path = (fs::temp_directory_path() / (name + std::to_string(::getpid()))).string();
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Read only after the close, when the connection has finished with the file.
    std::string bytes = ReadBytes(path);
    fs::remove(path);
    return bytes;
}

// The cases range from files that are no database at all, through a cut or altered copy of a real
// store, to sound databases that belong to something else. The cuts at 100 and 4096 bytes need a
// valid store longer than that, which the test checks before it uses the table.
const DamageCase DAMAGE_CASES[] = {
    {"zero-length", [](const std::string&) { return std::string(); }},
    {"NUL-filled", [](const std::string&) { return std::string(8192, '\0'); }},
    {"random bytes", [](const std::string&) { return RandomBytes(20000, 7); }},
    {"random bytes after a valid header",
     [](const std::string& valid) { return valid.substr(0, 100) + RandomBytes(valid.size() - 100, 9); }},
    {"truncated to half", [](const std::string& valid) { return valid.substr(0, valid.size() / 2); }},
    {"truncated to one page", [](const std::string& valid) { return valid.substr(0, 4096); }},
    {"format version 0",
     [](const std::string& valid) {
         std::string bytes = valid;
         bytes[63] = 0;  // user_version, big-endian at offset 60; we never wrote 0
         return bytes;
     }},
    {"truncated inside the header", [](const std::string& valid) { return valid.substr(0, 60); }},
    {"other schema",
     [](const std::string&) {
         // A healthy database without the table the store uses, so passing SQLite's own checks is
         // not enough to be accepted.
         return ForeignDatabase("salvo-foreign-",
                                "CREATE TABLE scores(id INTEGER PRIMARY KEY, name TEXT);"
                                "INSERT INTO scores(name) VALUES('a'),('b');");
     }},
    {"same table, not ours",
     [](const std::string&) {
         // Here even the table name matches. The test asks for "k" afterwards to show that this
         // row was not taken over.
         return ForeignDatabase("salvo-foreign2-",
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"
                                "INSERT INTO prefs VALUES('k', 1);");
     }},
};

TEST_F(PreferenceStoreTest, DamagedFilesAreKeptAsideAndTheGameStartsEmpty) {
    // 300 values of 100 bytes are 30000 bytes before keys and page overhead, which brings the file
    // past eight pages of 4096 bytes. The truncation cases thus really cut content away.
    MakeStore(300);
    const std::string valid = ReadBytes(StorePath());
    ASSERT_GT(valid.size(), 8 * 4096u);
    for (const DamageCase& damage : DAMAGE_CASES) {
        SCOPED_TRACE(damage.name);
        // Clears what the case before left: its new store, lock file and set-aside file, which
        // would otherwise be counted again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string bytes = damage.make(valid);
        WriteBytes(StorePath(), bytes);

        LogCapture log;
        PreferenceStore store;
        // True although the file was unusable: it has been moved away and an empty store that
        // saves to disk has taken its place.
        EXPECT_TRUE(store.Open(dir.string()));
        EXPECT_FALSE(store.HasKey("key0"));
        EXPECT_FALSE(store.HasKey("k"));
        // One warning in total and one that mentions the damage: together the two counts show that
        // it is the only warning.
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::WARNING, "damaged"), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::ERROR), 0) << log.All();
        std::vector<fs::path> aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE prints only the message on failure, where EXPECT_EQ would
        // print kilobytes of binary data.
        EXPECT_TRUE(ReadBytes(aside[0]) == bytes) << "the damaged file was changed";

        // The new store is a working one.
        store.SetInt("fresh", 1);
        ASSERT_TRUE(store.Flush());
        // Without the close and reopen, "fresh" could come from memory and would not prove that
        // the new file works.
        store.Close();
        ASSERT_TRUE(store.Open(dir.string()));
        EXPECT_EQ(store.GetInt("fresh", 0), 1);
        // The count is still the one from the first open, so opening the replacement file raised
        // no further warning.
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
    }
}

TEST_F(PreferenceStoreTest, AValidStoreOpensWithoutWarnings) {
    MakeStore(300);
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    // 299 % 26 is 13, so this value is the letter 'n' 100 times.
    EXPECT_EQ(store.GetString("key299"), std::string(100, 'a' + 299 % 26));
    EXPECT_EQ(log.Count(LogLevel::WARNING) + log.Count(LogLevel::ERROR), 0) << log.All();
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST_F(PreferenceStoreTest, EntriesOfAnotherTypeAreShownAndLeftInTheFileUntilReplaced) {
    MakeStore(2);
    // A second, plain SQLite connection writes rows that the store's own interface cannot produce.
    // It is closed before the store opens.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &db), SQLITE_OK);
    // A real, a blob, and an integer of 2^32, which is one more than 32 unsigned bits can hold and
    // so does not fit an int preference.
    EXPECT_EQ(sqlite3_exec(db, "INSERT INTO prefs VALUES('real', 17.0), ('blob', x'00ff'), ('big', 4294967296)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    LogCapture log;
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        EXPECT_TRUE(store.HasKey("key1"));
        // The expected texts are SQL literals: the real keeps its ".0" and the blob is written in
        // upper-case hex, whatever case was used to insert it.
        const std::pair<const char*, const char*> foreign[] = {
            {"real", "17.0"}, {"blob", "X'00FF'"}, {"big", "4294967296"}};
        for (const auto& [key, literal] : foreign) {
            // To the normal interface such a row does not exist, so a caller gets its default;
            // only ForeignValue reveals it.
            EXPECT_FALSE(store.HasKey(key)) << key;
            EXPECT_EQ(store.GetInt(key, -1), -1) << key;
            EXPECT_EQ(store.ForeignValue(key).value_or("none"), literal) << key;
        }
        EXPECT_FALSE(store.ForeignValue("key1"));
        // Setting or deleting the key hides the foreign value at once, before the flush carries
        // the change to the file. "big" is left alone on purpose to check that a flush does not
        // drop rows it has no change for.
        store.SetString("real", "replaced");
        store.DeleteKey("blob");
        EXPECT_FALSE(store.ForeignValue("real"));
        EXPECT_FALSE(store.ForeignValue("blob"));
        ASSERT_TRUE(store.Flush());
    }
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(dir.string()));
    EXPECT_EQ(reopened.GetString("real"), "replaced");
    EXPECT_FALSE(reopened.ForeignValue("blob"));
    EXPECT_EQ(reopened.ForeignValue("big").value_or("none"), "4294967296") << "untouched rows stay as they were";
    EXPECT_EQ(log.Count(LogLevel::WARNING) + log.Count(LogLevel::ERROR), 0) << log.All();
    EXPECT_TRUE(AsideFiles(dir).empty());
}

// A store that cannot be used now, or that a newer game wrote, may hold the player's progress: it
// is neither moved nor changed; this run goes on in memory and says why.
TEST_F(PreferenceStoreTest, AStoreThatCannotBeUsedNowIsLeftAsItIs) {
    const struct {
        const char* name;
        // Applied to a sound, closed store with three keys, so any loss seen later comes from how
        // the store handled the obstacle.
        std::function<void(const fs::path& store)> block;
        std::function<void(const fs::path& store)> unblock;  // null when the file stays unusable
        // Must appear in exactly one error line.
        const char* reason;
        bool readable;  // ours and readable without opening it to write: its values are played from
    } cases[] = {
        {"a folder where the WAL goes", [](const fs::path& store) { fs::create_directory(store.string() + "-wal"); },
         [](const fs::path& store) { fs::remove(store.string() + "-wal"); }, "prefs.sqlite", true},
        {"a folder where the store goes",
         [](const fs::path& store) {
             // The file has to go first, because a folder cannot be created under a name that is
             // taken.
             fs::remove(store);
             fs::create_directory(store);
             std::ofstream(store / "keep") << "whatever the player keeps here";
         },
         nullptr, "cannot read the file", false},
        {"newer format version",
         [](const fs::path& store) {
             std::string bytes = ReadBytes(store);
             // Must stay above the format version the store itself writes. If that version is
             // raised, this number has to be raised too, or the file would count as a current one.
             bytes[63] = 2;  // user_version, big-endian at offset 60
             WriteBytes(store, bytes);
         },
         nullptr, "newer version", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeStore(3);
        c.block(StorePath());
        // What sits where the store goes, byte for byte (a folder: what it holds).
        const auto contents = [&] {
            // Evaluated once before and once after the run. Reading a folder as a file would give
            // nothing to compare, so the file inside it stands for it.
            return fs::is_directory(StorePath()) ? ReadBytes(StorePath() / "keep") : ReadBytes(StorePath());
        };
        // Taken after block has run, so the obstacle itself does not count as a change.
        const std::string before = contents();
        {
            LogCapture log;
            PreferenceStore store;
            EXPECT_FALSE(store.Open(dir.string()));
            EXPECT_FALSE(store.IsPersistent());
            // A store that cannot be written may still show its values; one that is unreadable or
            // newer must not show any.
            EXPECT_EQ(store.HasKey("key0"), c.readable);
            if (c.readable) {
                EXPECT_EQ(store.GetString("key2"), std::string(100, 'c')) << "the progress shows";
            }
            store.SetInt("money", 5);
            EXPECT_EQ(store.GetInt("money"), 5) << "the run goes on in memory";
            EXPECT_FALSE(store.Flush());
            Notices& notices = Notices::Of(EngineContext::Process());
            EXPECT_TRUE(notices.Has(PreferenceStore::SAVE_NOTICE)) << "the player is told";
            // The notice lives outside the store object and would outlast it. Left in place, it
            // would satisfy the check of the next case without that store having raised it, and
            // break tests that expect none.
            notices.Clear(PreferenceStore::SAVE_NOTICE);
            EXPECT_EQ(log.Count(LogLevel::ERROR, "in-memory"), 1) << log.All();
            EXPECT_EQ(log.Count(LogLevel::ERROR, c.reason), 1) << log.All();
            EXPECT_EQ(log.Count(LogLevel::WARNING, "damaged"), 0) << log.All();
        }
        // Checked after the store is destroyed, so closing is covered along with opening and
        // flushing.
        EXPECT_TRUE(AsideFiles(dir).empty());
        EXPECT_TRUE(contents() == before) << "the file was changed";
        // An empty std::function tests false: the file stays unusable and there is nothing to
        // reopen.
        if (!c.unblock) continue;
        c.unblock(StorePath());
        PreferenceStore later;
        ASSERT_TRUE(later.Open(dir.string()));
        EXPECT_EQ(later.GetString("key2"), std::string(100, 'c')) << "nothing was lost";
    }
}

// Another program reading the store (a backup, a second SQLite connection) holds it for a moment at
// start-up: the open waits for it within the busy timeout, reads everything and later flushes land.
TEST_F(PreferenceStoreTest, AStoreHeldByAnotherReaderAtStartUpIsWaitedForAndSavedTo) {
    MakeStore(3);
    // Tells the main thread that the read transaction has begun. Without that wait the open could
    // run before the reader holds anything.
    std::promise<void> holding;
    std::atomic<bool> released{false};
    std::thread reader([&] {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(StorePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // BEGIN alone takes no lock in SQLite; the SELECT is what starts the read and holds the
        // database.
        ASSERT_EQ(sqlite3_exec(db, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr), SQLITE_OK);
        holding.set_value();
        // The hold itself, well inside the store's busy timeout; nothing asserts on its length.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Set before the COMMIT, so an open that was let through by the commit must find it true.
        // Set afterwards, the open could return in between and look as if it had not waited.
        released = true;
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    holding.get_future().wait();
    PreferenceStore store;
    const bool opened = store.Open(dir.string());
    // Read directly after the open: once the thread is joined the flag is true in any case and
    // would say nothing.
    const bool waited = released.load();
    // The join comes before the fatal assertion, because leaving the test with a thread that is
    // still joinable would terminate the whole process.
    reader.join();
    ASSERT_TRUE(opened) << "the store waited for the reader instead of running in memory";
    EXPECT_TRUE(waited) << "the reader's transaction did not hold the store: this case proves nothing";
    EXPECT_EQ(store.GetString("key1"), std::string(100, 'b'));
    store.SetString("saved", "after the wait");
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(Notices::Of(EngineContext::Process()).Has(PreferenceStore::SAVE_NOTICE));
    store.Close();
    PreferenceStore later;
    ASSERT_TRUE(later.Open(dir.string()));
    EXPECT_EQ(later.GetString("saved"), "after the wait");
}

// Another program holds the store in a write transaction from before the game starts until after
// the game's first save has failed, far past the busy timeout: the game plays from what the file
// held, says on screen that it cannot save, and its first save once the file is free holds
// everything played meanwhile, next to what the other program committed.
TEST_F(PreferenceStoreTest, AStoreHeldByAnotherProgramPastTheWaitIsSavedToOnceItIsFree) {
    const struct {
        const char* name;
        // The line sent to the helper, which decides how its open transaction ends.
        const char* release;
        const char* elsewhere;  // what the other program's write leaves in the store
    } cases[] = {
        {"the other program rolls back", "rollback", ""},
        {"the other program commits its own write", "commit", "written while held"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeStore(3);
        // The holder is a separate process, and its first line is awaited so that the transaction
        // is in place before the store tries to open.
        Child holder = Child::Start("hold", dir.string());
        ASSERT_TRUE(holder.WaitForLines(1)) << holder.said;
        ASSERT_EQ(holder.said, "holding\n");

        Notices& notices = Notices::Of(EngineContext::Process());
        PreferenceStore store;
        // False only says that nothing can be saved yet; the values of the file are still read and
        // played from.
        EXPECT_FALSE(store.Open(dir.string()));
        EXPECT_EQ(store.GetString("key2"), std::string(100, 'c')) << "the progress plays";
        EXPECT_TRUE(notices.Has(PreferenceStore::SAVE_NOTICE)) << "the player is told";
        store.SetString("played", "while held");
        EXPECT_FALSE(store.Flush()) << "the first save comes while the file is held";
        EXPECT_TRUE(notices.Has(PreferenceStore::SAVE_NOTICE));

        holder.Tell(c.release);
        // Two lines in total, counting the "holding" that was read earlier.
        ASSERT_TRUE(holder.WaitForLines(2)) << holder.said;
        int status = 0;
        EXPECT_EQ(holder.Finish(status), "holding\nreleased\n");
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        // The store is not opened again: the flush itself has to get hold of the file, then write
        // the value from the failed flush together with this new one.
        store.SetInt("later", 1);
        EXPECT_TRUE(store.Flush()) << "the next save point finds the file free";
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_FALSE(notices.Has(PreferenceStore::SAVE_NOTICE));
        // The store read the file before the other program finished, so on getting the file it has
        // to pick up rows committed since then as well as write its own.
        EXPECT_EQ(store.GetString("elsewhere"), c.elsewhere) << "what the other program wrote is taken over";
        store.Close();

        PreferenceStore later;
        ASSERT_TRUE(later.Open(dir.string()));
        EXPECT_EQ(later.GetString("played"), "while held") << "the save holds what was played unsaved";
        EXPECT_EQ(later.GetInt("later"), 1);
        EXPECT_EQ(later.GetString("key2"), std::string(100, 'c'));
        EXPECT_EQ(later.GetString("elsewhere"), c.elsewhere);
        EXPECT_TRUE(AsideFiles(dir).empty());
    }
}

// The inode flag that makes a file unwritable also for root; false with why where the platform does
// not let us set it (no such flag on the file system, no capability for it).
bool SetImmutable(const fs::path& path, bool immutable, std::string& why) {
    // Read access is enough for the flag calls, and it has to be: an immutable file cannot be
    // opened for writing, so the flag could not be taken off again.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // The flags are read first so that only the one bit changes and the file's other flags are
    // written back as they were. The && keeps ioctl away from a failed descriptor.
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // The message is built before the close, which could overwrite errno.
    if (!done) why = std::string("cannot change the immutable flag of ") + path.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return done;
}

// What a run on a store that cannot be written shows and saves, and again once it can be written.
std::vector<std::string> PlayOnAReadOnlyStore(const fs::path& dir, const std::function<bool()>& makeWritable) {
    // The outcomes are collected as single lines of text, not asserted here, because this may run
    // in a forked child whose failed expectations would not reach the parent's test result. The
    // caller compares them by position, so a new entry needs its place in the expected list.
    std::vector<std::string> seen;
    Notices& notices = Notices::Of(EngineContext::Process());
    const auto notice = [&] { return std::string(notices.Has(PreferenceStore::SAVE_NOTICE) ? "told" : "not told"); };
    const fs::path file = dir / PreferenceStore::FILE_NAME;
    const std::string before = ReadBytes(file);
    {
        PreferenceStore store;
        seen.push_back(store.Open(dir.string()) ? "persistent" : "in memory");
        seen.push_back("key2 " + store.GetString("key2").substr(0, 3));
        seen.push_back(notice());
        store.SetString("played", "read-only");
        seen.push_back(store.Flush() ? "saved" : "not saved");
        seen.push_back(notice());
        // Compared after the failed flush and before the file is made writable, so a difference
        // could only come from the read-only run.
        seen.push_back(ReadBytes(file) == before ? "file unchanged" : "file changed");
        // Called while the store is still open: the second flush has to recover without a reopen.
        seen.push_back(makeWritable() ? "writable" : "still read-only");
        store.SetInt("later", 1);
        seen.push_back(store.Flush() ? "saved" : "not saved");
        seen.push_back(notice());
    }
    PreferenceStore later;
    later.Open(dir.string());
    // Read back through a new store, so this line shows what reached the disk: the value from the
    // failed save and the one set later.
    seen.push_back("stored " + later.GetString("played") + " " + std::to_string(later.GetInt("later")));
    return seen;
}

// The kernel's capget/capset records (version 3: two 32-bit sets), laid out as <linux/capability.h>
// has them, under names of our own.
struct CapabilityHeader {
    std::uint32_t version;
    // Zero stands for the calling thread.
    int pid;
};
// One record covers 32 capabilities; the first of the two holds numbers 0 to 31 and the second 32
// to 63.
struct CapabilitySet {
    std::uint32_t effective;
    std::uint32_t permitted;
    std::uint32_t inheritable;
};
// With this version the kernel reads and writes two CapabilitySet records, so the array passed
// with it must have two elements.
constexpr std::uint32_t CAPABILITY_VERSION_3 = 0x20080522;

// Runs PlayOnAReadOnlyStore in a child process without root's power to write what its permissions
// forbid (CAP_DAC_OVERRIDE), so a file's mode bits hold for it as for any player; the lines it saw
// come back through a pipe.
std::vector<std::string> PlayWithoutOverride(const fs::path& dir, const std::function<bool()>& makeWritable,
                                             std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    // The privileges are dropped in a child so that the test process keeps its own. The child
    // leaves through _exit, which skips the cleanup and the buffered output it inherited from the
    // parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        CapabilityHeader header{CAPABILITY_VERSION_3, 0};
        CapabilitySet data[2] = {};
        // Each failure has its own exit code for the parent: 2 when the capabilities cannot be
        // read, 3 when they cannot be set, 4 when the lines were not written in full.
        if (::syscall(SYS_capget, &header, data) != 0) ::_exit(2);
        for (auto& part : data) part.effective &= part.permitted;
        // The quotient picks the record and the remainder the bit: CAP_DAC_OVERRIDE is 1, so bit 1
        // of the first record is cleared. Only the effective set shrinks, and giving up a
        // capability needs no privilege, so this works for an ordinary user too.
        data[CAP_DAC_OVERRIDE / 32].effective &= ~(1u << (CAP_DAC_OVERRIDE % 32));
        // This one would let the process read files and search folders against their mode bits, so
        // it has to go as well.
        data[CAP_DAC_READ_SEARCH / 32].effective &= ~(1u << (CAP_DAC_READ_SEARCH % 32));
        if (::syscall(SYS_capset, &header, data) != 0) ::_exit(3);
        std::string said;
        for (const std::string& line : PlayOnAReadOnlyStore(dir, makeWritable)) said += line + "\n";
        ssize_t written = ::write(fds[1], said.data(), said.size());
        ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 4);
    }
    ::close(fds[1]);
    // The read loop ends because the parent closed its own write end above and the child's goes
    // when it exits. Reading comes before waitpid, so the child cannot get stuck on a full pipe.
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The number in the message is the raw wait status, not the exit code: exit code 3 shows as
    // 768.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        why = "the child without the override ended with status " + std::to_string(status);
    std::vector<std::string> seen;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) seen.push_back(line);
    return seen;
}

// A store the game can read but not write plays its progress and says it cannot save; once it can be
// written again, the next save holds what was played meanwhile. Each way of making it read-only that
// the platform cannot give is skipped with why; dropping the override works for root and anyone else.
TEST_F(PreferenceStoreTest, AReadOnlyStorePlaysItsProgressAndIsSavedToOnceWritable) {
    // Matched by position with what PlayOnAReadOnlyStore collects: five entries while the store
    // cannot be written, one for the unchanged file, then making it writable, the save, the
    // withdrawn notice and the values read back.
    const std::vector<std::string> expected = {"in memory", "key2 ccc",          "told",     "not saved",
                                               "told",      "file unchanged",    "writable", "saved",
                                               "not told",  "stored read-only 1"};
    const struct {
        const char* name;
        // Makes the store read-only (false with why when the platform cannot), and writable again.
        std::function<bool(const fs::path& dir, bool readOnly, std::string& why)> set;
        bool withoutOverride;  // the run happens in a child without CAP_DAC_OVERRIDE
    } ways[] = {
        {"an immutable file",
         [](const fs::path& dir, bool readOnly, std::string& why) {
             // Only the main file gets the flag. It binds root as well, so this case runs in the
             // test process itself.
             return SetImmutable(dir / PreferenceStore::FILE_NAME, readOnly, why);
         },
         false},
        {"a file without write permission",
         [](const fs::path& dir, bool readOnly, std::string&) {
             // Root's override would ignore these bits, hence the run in a child without it. The
             // folder stays writable here, unlike in the next two cases.
             fs::permissions(dir / PreferenceStore::FILE_NAME, readOnly ? fs::perms(0444) : fs::perms(0644));
             return true;
         },
         true},
        {"a folder and files without write permission",
         [](const fs::path& dir, bool readOnly, std::string&) {
             // Covers whatever files the closed store left, the lock file among them. Restoring
             // the files before the folder works because changing a mode needs only search
             // permission on the folder, which 0555 still grants.
             for (const auto& entry : fs::directory_iterator(dir))
                 fs::permissions(entry.path(), readOnly ? fs::perms(0444) : fs::perms(0644));
             fs::permissions(dir, readOnly ? fs::perms(0555) : fs::perms(0755));
             return true;
         },
         true},
        {"a read-only folder without a lock file",
         [](const fs::path& dir, bool readOnly, std::string&) {
             // Has to happen while the folder is still writable. Afterwards the store can neither
             // find a lock file nor create one.
             if (readOnly) fs::remove(dir / PreferenceStore::LOCK_FILE_NAME);
             for (const auto& entry : fs::directory_iterator(dir))
                 fs::permissions(entry.path(), readOnly ? fs::perms(0444) : fs::perms(0644));
             fs::permissions(dir, readOnly ? fs::perms(0555) : fs::perms(0755));
             return true;
         },
         true},
    };
    int ran = 0;
    std::string skipped;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        MakeStore(3);
        std::string why;
        // A way the platform refuses is noted with its reason and passed over; the others still
        // run.
        if (!way.set(dir, true, why)) {
            skipped += std::string(way.name) + ": " + why + "; ";
            continue;
        }
        const auto makeWritable = [&] {
            // Kept apart from why, which must remain empty for the check after the run.
            std::string problem;
            return way.set(dir, false, problem);
        };
        std::vector<std::string> seen =
            way.withoutOverride ? PlayWithoutOverride(dir, makeWritable, why) : PlayOnAReadOnlyStore(dir, makeWritable);
        // Repeated here in case the run ended before it made the store writable; a read-only
        // folder or an immutable file could not be removed for the next way or in TearDown.
        way.set(dir, false, why);
        // Catches a child that ended early as well as a failure to restore write access.
        EXPECT_EQ(why, "");
        EXPECT_EQ(seen, expected);
        ++ran;
    }
    if (!skipped.empty()) std::printf("read-only ways skipped: %s\n", skipped.c_str());
    // The test counts as skipped only if not a single way could be tried.
    if (ran == 0) GTEST_SKIP() << skipped;
}

// Without enough file descriptors the store cannot open its lock, its file or its WAL: whichever it
// reaches, the file stays where it is and keeps every value.
TEST_F(PreferenceStoreTest, TooFewFileDescriptorsNeverCostTheStore) {
    MakeStore(3);
    for (int spare = 0; spare <= 4; ++spare) {
        SCOPED_TRACE("spare descriptors: " + std::to_string(spare));
        int status = 0;
        // The temporary child is finished in the same expression: its stdin is closed, its output
        // read to the end and its exit awaited, so the folder is free again for the store opened
        // below.
        std::string said = Child::Start("fds=" + std::to_string(spare), dir.string()).Finish(status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
        // The two answers have to agree: a store that runs in memory must not claim a flush, and a
        // persistent one must not fail it.
        EXPECT_TRUE(said == "memory\nflush failed\n" || said == "persistent\nflush ok\n") << said;
        EXPECT_TRUE(AsideFiles(dir).empty());
        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string()));
        EXPECT_EQ(store.GetString("key2"), std::string(100, 'c'));
        // The file is carried from round to round, so once "probe" has been saved it stays, and
        // rounds with more spare descriptors are expected to be persistent too.
        EXPECT_EQ(store.HasKey("probe"), said == "persistent\nflush ok\n");
    }
}

// Date and time in local time, 8 and 6 digits with a hyphen between them. The format has to match
// the one the store uses for set-aside names, or the prepared files in the next test would not
// collide with anything.
std::string LocalStamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST_F(PreferenceStoreTest, ATakenAsideNameIsNeverOverwritten) {
    // Earlier damaged files for this second and the next few already sit in the folder.
    std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    // Occupies the names for the current second and the two after it, so the store runs into a
    // taken name even if the clock moves on before it opens.
    for (int s = 0; s < 3; ++s) {
        earlier.push_back(dir / (std::string(PreferenceStore::FILE_NAME) + ".damaged-" + LocalStamp(now + s)));
        WriteBytes(earlier.back(), "earlier " + std::to_string(s));
    }
    WriteBytes(StorePath(), "not a store");
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ReadBytes(earlier[s]), "earlier " + std::to_string(s));
    std::vector<fs::path> aside = AsideFiles(dir);
    // The three earlier files plus the one just set aside.
    ASSERT_EQ(aside.size(), 4u);
    int counted = 0;
    for (const fs::path& path : aside) {
        // The new file is recognised by its content, since the second in its name is not known
        // beforehand.
        if (ReadBytes(path) != "not a store") continue;
        ++counted;
        // The suffix tried first when the plain name is taken.
        EXPECT_EQ(path.string().substr(path.string().size() - 2), "-1");
    }
    EXPECT_EQ(counted, 1);
}

TEST_F(PreferenceStoreTest, ADamagedStoreTakesItsJournalAlong) {
    const std::string wal = RandomBytes(5000, 3);
    // A file of nothing but NULs counts as damaged, which is what sets off the move.
    WriteBytes(StorePath(), std::string(4096, '\0'));
    WriteBytes(StorePath().string() + "-wal", wal);
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.Open(dir.string()));
    std::vector<fs::path> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    // In sorted order the journal follows its store, because its name is the store's name with
    // "-wal" added.
    EXPECT_EQ(ReadBytes(aside[1]), wal);
    // SQLite finds a journal by the database's name, so the pair stays usable together only if
    // both were renamed alike.
    EXPECT_EQ(aside[1].string(), aside[0].string() + "-wal");
    store.SetInt("x", 1);
    EXPECT_TRUE(store.Flush());
    // The store and its journal are reported together, in a single warning.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
}

// ---- failures while flushing ----

// Makes every write past limit bytes of a file fail, as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error,
        // which is what the store should see. It is set before the limit drops and, in the
        // destructor, restored after the limit is back.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Starts as a copy so that the hard limit is untouched; lowering that would need a
        // privilege to undo, whereas the soft limit can be raised again up to it.
        rlimit lowered = previous;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

class PreferenceStoreFullDiskTest : public PreferenceStoreTest {
protected:
    void SetUp() override {
        // The base set-up creates dir, which the store below opens.
        PreferenceStoreTest::SetUp();
        ASSERT_TRUE(store.Open(dir.string()));
        // The flushed starting point: a failed flush must leave exactly this on disk.
        store.SetInt("money", 100);
        ASSERT_TRUE(store.Flush());
    }

    // A flush of a large value that cannot fit under the current size of the store's files.
    bool FlushOnFullDisk() {
        store.SetInt("money", 250);
        // 200000 bytes cannot fit into the 8192 bytes of room given below, so the flush is bound
        // to run into the limit partway.
        store.SetString("_data", std::string(200000, 'x'));
        std::uintmax_t largest = fs::file_size(StorePath());
        std::error_code ec;
        // The journal may not exist; the error code then keeps the size of the main file as the
        // larger one.
        std::uintmax_t wal = fs::file_size(StorePath().string() + "-wal", ec);
        if (!ec && wal > largest) largest = wal;
        // The limit applies to each file by itself, so it is set above the larger of the two. It
        // is lifted when the function returns, after the flush has given its result, so a later
        // flush has room again.
        FileSizeLimit limit(largest + 8192);
        return store.Flush();
    }

    PreferenceStore store;
};

TEST_F(PreferenceStoreFullDiskTest, AFailedFlushSaysSoAndKeepsTheValuesForTheNextFlush) {
    LogCapture log;
    EXPECT_FALSE(FlushOnFullDisk());
    EXPECT_EQ(log.Count(LogLevel::ERROR, "flush"), 1) << log.All();
    EXPECT_TRUE(store.HasUnflushedChanges());
    EXPECT_EQ(store.GetInt("money", 0), 250);

    // The same store, with nothing set again: the flush must still hold both values from the
    // failed attempt.
    ASSERT_TRUE(store.Flush());
    store.Close();
    ASSERT_TRUE(store.Open(dir.string()));
    EXPECT_EQ(store.GetInt("money", 0), 250);
    EXPECT_EQ(store.GetString("_data").size(), 200000u);
}

TEST_F(PreferenceStoreFullDiskTest, AFailedFlushLeavesTheFileAsItWas) {
    EXPECT_FALSE(FlushOnFullDisk());
    // Closing drops the pending values, so what the reopened store shows is what the failed flush
    // left on disk.
    store.Close();
    LogCapture log;
    ASSERT_TRUE(store.Open(dir.string()));
    // Neither the small value nor the large one arrived, although "money" alone would have fitted:
    // a flush is stored as a whole or not at all.
    EXPECT_EQ(store.GetInt("money", 0), 100);
    EXPECT_FALSE(store.HasKey("_data"));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
}

// ---- two stores on one folder ----

TEST_F(PreferenceStoreTest, ASecondStoreInTheSameProcessRunsInMemory) {
    PreferenceStore first;
    ASSERT_TRUE(first.Open(dir.string()));
    first.SetInt("owner", 1);
    ASSERT_TRUE(first.Flush());

    LogCapture log;
    PreferenceStore second;
    EXPECT_FALSE(second.Open(dir.string()));
    EXPECT_EQ(log.Count(LogLevel::ERROR, "in use"), 1) << log.All();
    EXPECT_FALSE(second.IsPersistent());
    // The refused store starts empty and does not show the owner's values, unlike one that merely
    // cannot write.
    EXPECT_FALSE(second.HasKey("owner"));
    second.SetInt("owner", 2);
    second.SetInt("intruder", 1);
    EXPECT_FALSE(second.Flush());
    second.Close();

    // The first store must still be able to save after the second was refused and closed.
    first.SetInt("later", 3);
    EXPECT_TRUE(first.Flush());
    first.Close();
    PreferenceStore reopened;
    ASSERT_TRUE(reopened.Open(dir.string()));
    EXPECT_EQ(reopened.GetInt("owner", 0), 1);
    EXPECT_EQ(reopened.GetInt("later", 0), 3);
    // Nothing the second store was told reached the file, not even through its own Close.
    EXPECT_FALSE(reopened.HasKey("intruder"));
    EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST_F(PreferenceStoreTest, ASecondProcessIsRefusedAndTheFileStaysIntact) {
    PreferenceStore first;
    ASSERT_TRUE(first.Open(dir.string()));
    first.SetInt("owner", 1);
    ASSERT_TRUE(first.Flush());

    int status = 0;
    // The helper runs to its end while the first store is open, so it meets the folder in use from
    // another process.
    std::string said = Child::Start("probe", dir.string()).Finish(status);
    EXPECT_EQ(said, "memory\nflush failed\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    first.SetInt("later", 2);
    EXPECT_TRUE(first.Flush());
    first.Close();
    LogCapture log;
    ASSERT_TRUE(first.Open(dir.string()));
    EXPECT_EQ(first.GetInt("owner", 0), 1);
    EXPECT_EQ(first.GetInt("later", 0), 2);
    // The refused process must not have left its key behind.
    EXPECT_FALSE(first.HasKey("probe"));
    EXPECT_EQ(log.Count(LogLevel::WARNING) + log.Count(LogLevel::ERROR), 0) << log.All();
    first.Close();

    // Once the folder is free, another process gets the store.
    said = Child::Start("probe", dir.string()).Finish(status);
    EXPECT_EQ(said, "persistent\nflush ok\n");
}

// ---- kills at random moments ----

// Kills the writing child at random moments; after each kill the store must hold the last step the
// child reported as flushed, or the one it was flushing when killed, with every key of that step.
// A quarter of the kills come at any moment after the start (opening, recovering, creating the
// store); the rest come shortly after the child reported its first flush, so every such round adds
// at least one step whatever the speed of the disk.
void RunCrashLoop(const fs::path& dir, int kills, unsigned seed) {
    std::mt19937 rng(seed);
    // In microseconds: up to 8 ms after the start, or up to 4 ms after a reported flush.
    std::uniform_int_distribution<int> anyMoment(0, 8000), afterAFlush(0, 4000);
    LogCapture log;
    int stored = 0, roundsAfterAFlush = 0, killedBeforeTheReport = 0;
    for (int round = 0; round < kills; ++round) {
        Child child = Child::Start("loop", dir.string());
        // Matters for the kill below: with a pid of -1 it would signal every process this user may
        // signal.
        ASSERT_GT(child.pid, 0);
        // True in about three rounds of four.
        bool waitForAFlush = rng() % 4 != 0;
        if (waitForAFlush) {
            // The first line announces the start and the second is the first step reported as
            // flushed.
            ASSERT_TRUE(child.WaitForLines(2)) << "round " << round << ": " << child.said;
        }
        roundsAfterAFlush += waitForAFlush;
        std::this_thread::sleep_for(std::chrono::microseconds(waitForAFlush ? afterAFlush(rng) : anyMoment(rng)));
        ::kill(child.pid, SIGKILL);
        int status = 0;
        // Finish also returns what was still in the pipe when the child died, so no step reported
        // before the kill is missed.
        std::istringstream said(child.Finish(status));
        // Any other ending means that the child stopped by itself, and the round would say nothing
        // about kills.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round << ": " << said.str();
        // If the child reported nothing, the step found after the last round is still the one
        // expected.
        int reported = stored;
        for (std::string line; std::getline(said, line);)
            if (!line.empty() && line.rfind("start", 0) != 0) reported = std::stoi(line);

        PreferenceStore store;
        ASSERT_TRUE(store.Open(dir.string())) << "round " << round;
        int k = store.GetInt("k", 0);
        // The child commits before it reports. Killed in between, it may have reported 41 while
        // the store holds 42; a lower number would be a lost flush, a higher one is impossible.
        ASSERT_TRUE(k == reported || k == reported + 1)
            << "round " << round << ": stored " << k << ", reported " << reported;
        // Step number and data have to belong together; an empty answer means that no difference
        // was found.
        ASSERT_EQ(crashrecord::Check(store, k), "") << "round " << round << ", k " << k;
        killedBeforeTheReport += k == reported + 1;
        // Continues from what is on disk, not from what was reported, so a commit without a report
        // becomes the base of the next round.
        stored = k;
    }
    EXPECT_EQ(log.Count(LogLevel::WARNING) + log.Count(LogLevel::ERROR), 0) << log.All();
    EXPECT_TRUE(AsideFiles(dir).empty());
    // Each round that waited for a report added at least one step, so the last step cannot be
    // below the number of such rounds.
    EXPECT_GE(stored, roundsAfterAFlush);
    std::printf("crash loop: %d kills, %d steps flushed, %d kills between a commit and its report\n", kills, stored,
                killedBeforeTheReport);
}

// The fixed seed repeats the chosen delays, not the exact point at which the child is hit; that
// still depends on the machine.
TEST_F(PreferenceStoreTest, KilledWriterLeavesTheLastOrTheOneBeforeLastFlush) { RunCrashLoop(dir, 200, 1234); }

// Thousands of kills; run with --gtest_also_run_disabled_tests (SALVO_CRASH_KILLS sets the count).
TEST_F(PreferenceStoreTest, DISABLED_CrashLoopLong) {
    const char* count = std::getenv("SALVO_CRASH_KILLS");
    // Seeded from the clock, so each long run tries other delays.
    RunCrashLoop(dir, count ? std::atoi(count) : 5000, static_cast<unsigned>(std::time(nullptr)));
}

// ---- the data folder ----

TEST_F(PreferenceStoreTest, TheOverrideFolderIsUsedAndCreated) {
    // Neither level exists yet, so resolving the path has to create both.
    fs::path wanted = dir / "custom" / "data";
    EXPECT_EQ(PreferenceStore::ResolveDataDir(wanted.string()), wanted.string());
    EXPECT_TRUE(fs::is_directory(wanted));
}

TEST_F(PreferenceStoreTest, TheDefaultFolderIsTheUsersPreferencePath) {
    const char* previous = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv need not stay valid once the variable is changed.
    std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    // An empty argument means no override, which selects the default location.
    std::string resolved = PreferenceStore::ResolveDataDir("");
    // Put back before the checks; previous is used only to tell an unset variable from a set one,
    // and the value comes from the copy.
    if (previous)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    // The empty last part gives the expected path a trailing separator, and normalising both sides
    // removes differences such as doubled separators.
    EXPECT_EQ(fs::path(resolved).lexically_normal(), (dir / "Salvo" / "Salvo" / "").lexically_normal());
    EXPECT_TRUE(fs::is_directory(resolved));
}

}  // namespace
}  // namespace engine
