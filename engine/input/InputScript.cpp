/*
 * Reads a text script into timed events and feeds them to Input as the clock reaches them.
 * LoadFile opens and reads the file under a size cap, and Parse turns each good line into an entry
 * and sorts them by time. FeedDue then moves the index next through the sorted entries, so each
 * one is fed once; entries before next are already spent.
 */
#include "engine/input/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"

namespace engine {
namespace {

// Opening never blocks (a FIFO with no writer would, without O_NONBLOCK); only a regular file is read.
int OpenRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Log::Warning("cannot read input script '" + path + "': " + std::strerror(errno));
        return -1;
    }
    // The check uses the open descriptor, not the path, so the file examined is the very one that
    // is read.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        Log::Warning("input script '" + path + "' refused: not a regular file (a pipe, device or folder)");
        ::close(fd);
        return -1;
    }
    return fd;
}

// Up to MAX_BYTES; a longer file is cut at its last whole line within the limit.
bool ReadCapped(int fd, const std::string& path, std::string& text) {
    // One byte more than the limit tells a file of exactly MAX_BYTES, which is accepted whole,
    // from a longer one.
    text.resize(InputScript::MAX_BYTES + 1);
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        // A signal that interrupts the read is no failure, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Warning("cannot read input script '" + path + "': " + std::strerror(errno));
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    if (got <= InputScript::MAX_BYTES) return true;
    text.resize(InputScript::MAX_BYTES);
    // Drops the line cut in half by the limit. Without any newline rfind gives npos, and npos + 1
    // wraps to 0, so nothing is kept.
    text.erase(std::min(text.size(), text.rfind('\n') + 1));
    Log::Warning("input script '" + path + "' is larger than " + std::to_string(InputScript::MAX_BYTES) +
                 " bytes: only its first " + std::to_string(text.size()) + " bytes are read");
    return true;
}

}  // namespace

bool InputScript::LoadFile(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    std::string text;
    const bool read = ReadCapped(fd, path, text);
    ::close(fd);
    if (read) Parse(text, path);
    return read;
}

void InputScript::Parse(const std::string& text, const std::string& sourceName) {
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    while (std::getline(lines, line)) {
        if (++number > MAX_LINES) {
            Log::Warning(sourceName + ": more than " + std::to_string(MAX_LINES) +
                         " lines: the rest of the script is ignored");
            break;
        }
        Entry entry;
        if (ParseLine(line, sourceName + ":" + std::to_string(number) + ": ", entry)) entries.push_back(entry);
    }
    // Only entries not yet fed are sorted, so a later Parse cannot move one back across next. The
    // sort is stable: a down and an up at the same time keep their order in the script.
    std::stable_sort(entries.begin() + static_cast<long>(next), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

bool InputScript::ParseKey(const std::string& word, InputEventKind& kind) {
    static const struct {
        const char* word;
        InputEventKind kind;
    } KEYS[] = {{"back", InputEventKind::BACK}, {"pause", InputEventKind::PAUSE}, {"confirm", InputEventKind::CONFIRM}};
    for (const auto& key : KEYS)
        if (word == key.word) {
            kind = key.kind;
            return true;
        }
    return false;
}

bool InputScript::ParseLine(const std::string& text, const std::string& where, Entry& entry) {
    std::string line = text.substr(0, text.find('#'));
    std::istringstream words(line);
    std::string kind;
    if (!(words >> entry.time)) {
        // Blank lines and lines with only a comment end here too, without a warning.
        if (line.find_first_not_of(" \t\r") != std::string::npos) Log::Warning(where + "expected a time in seconds");
        return false;
    }
    if (!(words >> kind)) {
        Log::Warning(where + "expected down, move, up, back, pause or confirm");
        return false;
    }
    // Keys need no coordinates, so the line is complete and the position stays at its default.
    if (ParseKey(kind, entry.event.kind)) return true;
    if (kind == "down")
        entry.event.kind = InputEventKind::DOWN;
    else if (kind == "move")
        entry.event.kind = InputEventKind::MOVE;
    else if (kind == "up")
        entry.event.kind = InputEventKind::UP;
    else {
        Log::Warning(where + "unknown event '" + kind + "'");
        return false;
    }
    if (words >> entry.event.position.x >> entry.event.position.y) return true;
    Log::Warning(where + kind + " needs x and y in pixels");
    return false;
}

void InputScript::FeedDue(double realTime, Input& input, const Screen& screen) {
    // The small tolerance absorbs rounding in a summed clock: ten steps of 0.1 give slightly less
    // than 1.0, yet an event at 1.0 is still due.
    while (next < entries.size() && entries[next].time <= realTime + 1e-9) {
        InputEvent event = entries[next++].event;
        // Converted when fed, not when parsed, so the render resolution in force at that moment
        // applies.
        event.position = screen.ToRenderPixels(event.position);
        input.Feed(event);
    }
}

}  // namespace engine
