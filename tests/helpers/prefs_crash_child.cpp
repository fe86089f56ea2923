// Child process of the preference store tests.
//   prefs_crash_child loop DIR   writes step after step to the store in DIR, flushing each one, and
//                                prints "k" on its own line only after the flush of step k returned
//                                (after "start K" for the step it found). Runs until killed.
//   prefs_crash_child probe DIR  opens the store, prints "persistent" or "memory", sets a key,
//                                flushes and prints "flush ok" or "flush failed".
//   prefs_crash_child fds=N DIR  the probe, with only N file descriptors free beyond those open now.
//   prefs_crash_child hold DIR   another program on the store file: holds it in a write transaction
//                                that sets "elsewhere", prints "holding", then reads one line from
//                                stdin: "commit" commits the write, anything else (or the end of
//                                stdin) rolls it back; prints "released" once the file is free.
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Notices.h"
#include "engine/data/PreferenceStore.h"
#include "tests/helpers/PrefsCrashRecord.h"

namespace {

// Unbuffered, one write per line: a kill never leaves a reported line half written in a buffer.
void Say(const std::string& line) {
    std::string text = line + "\n";
    ssize_t written = ::write(STDOUT_FILENO, text.data(), text.size());
    (void)written;
}

int Loop(const std::string& dir) {
    // Never outlive the test that started us.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    engine::PreferenceStore store;
    if (!store.Open(dir)) return 2;
    int k = store.GetInt("k", 0);
    Say("start " + std::to_string(k));
    for (int steps = 0; steps < 1000000; ++steps) {
        crashrecord::Write(store, ++k);
        if (!store.Flush()) {
            Say("flush failed");
            return 3;
        }
        Say(std::to_string(k));
    }
    return 0;
}

int Probe(const std::string& dir) {
    engine::PreferenceStore store;
    Say(store.Open(dir) ? "persistent" : "memory");
    store.SetInt("probe", 1);
    Say(store.Flush() ? "flush ok" : "flush failed");
    return 0;
}

// The probe with RLIMIT_NOFILE lowered so that exactly `spare` more descriptors can be opened. The
// limit is raised again before exit: a leak check at exit needs descriptors of its own.
int ProbeWithSpareDescriptors(int spare, const std::string& dir) {
    int lowest = ::dup(STDOUT_FILENO);
    if (lowest < 0) return 4;
    ::close(lowest);
    {
        // The sanitizer build checks the type behind each virtual call, and its first check of a type
        // needs a descriptor of its own (a pipe): the store's medium is called once while they are free,
        // and the notice queue (an in-memory store posts "cannot be saved" there) is made now too.
        engine::PreferenceStore warm;
        warm.Close();
        engine::Notices::Current().Clear("probe");
    }
    rlimit previous{};
    ::getrlimit(RLIMIT_NOFILE, &previous);
    rlimit lowered = previous;
    lowered.rlim_cur = static_cast<rlim_t>(lowest + spare);
    if (::setrlimit(RLIMIT_NOFILE, &lowered) != 0) return 4;
    const int result = Probe(dir);
    ::setrlimit(RLIMIT_NOFILE, &previous);
    return result;
}

int Hold(const std::string& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    sqlite3* db = nullptr;
    const std::string path = dir + "/" + engine::PreferenceStore::FILE_NAME;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 5;
    if (sqlite3_exec(db,
                     "BEGIN EXCLUSIVE;"
                     "INSERT INTO prefs(key, value) VALUES('elsewhere', 'written while held')"
                     " ON CONFLICT(key) DO UPDATE SET value = excluded.value;",
                     nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot hold the store: %s\n", sqlite3_errmsg(db));
        return 6;
    }
    Say("holding");
    std::string line;
    std::getline(std::cin, line);
    const bool committed =
        sqlite3_exec(db, line == "commit" ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    Say("released");
    return committed ? 0 : 7;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s loop|probe|fds=N|hold DIR\n", argv[0]);
        return 1;
    }
    engine::Log::SetEchoToStderr(true);
    if (std::strcmp(argv[1], "loop") == 0) return Loop(argv[2]);
    if (std::strcmp(argv[1], "probe") == 0) return Probe(argv[2]);
    if (std::strcmp(argv[1], "hold") == 0) return Hold(argv[2]);
    if (std::strncmp(argv[1], "fds=", 4) == 0) return ProbeWithSpareDescriptors(std::atoi(argv[1] + 4), argv[2]);
    std::fprintf(stderr, "unknown mode '%s'\n", argv[1]);
    return 1;
}
