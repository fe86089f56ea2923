#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

// The engine's log: every line carries its level and the frame number it was written in.
// Lines go to standard error and, once OpenFile is called, to a file. Safe from any thread
// (asynchronous loads log from worker threads).
class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string& line)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    static bool OpenFile(const std::string& path);
    static void CloseFile();
    static void SetFrame(std::uint64_t frame);
    static void SetEchoToStderr(bool echo);

    // Extra receivers of every line (tests count warnings through this). Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    static const char* LevelName(LogLevel level);
};

// Counts the lines written while it lives; tests use it to assert "one warning" and the like.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(LogLevel level) const;
    int Count(LogLevel level, std::string_view containing) const;
    std::string All() const;

private:
    struct Entry {
        LogLevel level;
        std::string line;
    };
    int sinkId = -1;
    std::vector<Entry> entries;
    mutable std::mutex mutex;
};

}  // namespace engine
