/*
 * Builds each message into one line and hands it to standard error, the open file and the sinks,
 * in that order. One mutex guards the shared state, so lines from different threads never
 * interleave; the frame number is a separate atomic that can be set without the lock. LogCapture
 * is a sink that keeps copies of the lines for as long as it lives.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::string filePath;
    bool echo = true;
    std::map<int, Log::Sink> sinks;
    int nextSink = 1;
};

LogState& State() {
    static LogState state;
    return state;
}

std::atomic<std::uint64_t> currentFrame{0};

// A log file that stops taking lines (a full disk, /dev/full, a lost device) is closed and said so on
// standard error once, whatever the echo setting: the log goes on there alone.
void WriteToFile(LogState& state, const std::string& line) {
    // Cleared so that a code left by some earlier call is not reported as the reason for this
    // failure.
    errno = 0;
    const bool written = std::fprintf(state.file, "%s\n", line.c_str()) >= 0;
    // Flushed after every line, so a failed write shows up at the line that met it rather than
    // when the buffer fills.
    if (std::fflush(state.file) == 0 && written && !std::ferror(state.file)) return;
    const int why = errno ? errno : EIO;
    std::fclose(state.file);
    state.file = nullptr;
    // Printed directly, since Log::Error would lock the mutex the caller already holds.
    std::fprintf(stderr, "[%llu] error: cannot write the log file '%s': %s; logging to standard error only\n",
                 static_cast<unsigned long long>(currentFrame.load()), state.filePath.c_str(), std::strerror(why));
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::INFO:
            return "info";
        case LogLevel::WARNING:
            return "warning";
        case LogLevel::ERROR:
            return "error";
    }
    return "?";
}

void Log::Info(std::string_view message) { Write(LogLevel::INFO, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::WARNING, message); }
void Log::Error(std::string_view message) { Write(LogLevel::ERROR, message); }

// A warning "low" in frame 42 becomes "[42] warning: low". Sinks run with the lock held, so a sink
// must not log, add or remove sinks, or it would wait on itself. The line is reused by the
// thread's next message, so a sink that keeps it must copy it.
void Log::Write(LogLevel level, std::string_view message) {
    // One line kept per thread and written over, so a line in a frame of play allocates nothing once
    // the longest line so far has been written.
    thread_local std::string line;
    // The largest 64-bit number has 20 digits, so it fits.
    char frame[24];
    const auto [end, failed] = std::to_chars(frame, frame + sizeof frame, currentFrame.load());
    line.clear();
    line += '[';
    line.append(frame, failed == std::errc() ? end : frame);
    line += "] ";
    line += LevelName(level);
    line += ": ";
    line.append(message);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (state.file) WriteToFile(state, line);
    for (auto& [id, sink] : state.sinks) sink(level, line);
}

bool Log::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        // Logged before the lock is taken, because Warning takes the same mutex.
        Warning("cannot open log file '" + path + "'; logging to standard error only");
        return false;
    }
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = file;
    state.filePath = path;
    return true;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

void Log::SetFrame(std::uint64_t frame) { currentFrame = frame; }

void Log::SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

int Log::AddSink(Sink sink) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // Ids only count up, and the map is ordered by id, so sinks are called in the order they were
    // added.
    int id = state.nextSink++;
    state.sinks[id] = std::move(sink);
    return id;
}

void Log::RemoveSink(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.erase(id);
}

LogCapture::LogCapture() {
    sinkId = Log::AddSink([this](LogLevel level, const std::string& line) {
        std::lock_guard lock(mutex);
        entries.push_back({level, line});
    });
}

// RemoveSink waits for the log's mutex, so no call into this object is still running when its
// entries go.
LogCapture::~LogCapture() { Log::RemoveSink(sinkId); }

int LogCapture::Count(LogLevel level) const { return Count(level, ""); }

int LogCapture::Count(LogLevel level, std::string_view containing) const {
    std::lock_guard lock(mutex);
    int n = 0;
    // The search covers the whole line, frame number and level included; an empty text matches
    // every line of the level.
    for (const Entry& e : entries)
        if (e.level == level && e.line.find(containing) != std::string::npos) ++n;
    return n;
}

std::string LogCapture::All() const {
    std::lock_guard lock(mutex);
    std::string all;
    for (const Entry& e : entries) all += e.line + "\n";
    return all;
}

}  // namespace engine
