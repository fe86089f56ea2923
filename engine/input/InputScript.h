#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class Screen;

// Scripted pointer and key events (the app's --input FILE): one per line,
// "<seconds> down|move|up <x> <y>" or "<seconds> back|pause|confirm" (Escape, Space, Enter); '#' starts a comment.
// Times are real seconds since the start of the run; positions are window pixels, origin bottom-left, converted to
// render pixels like window events are. Bad lines are skipped with a warning naming the line.
//
// A script is a small text file: reading stops, with a warning that says why, after MAX_BYTES or
// MAX_LINES, and anything but a regular file (a FIFO, a device such as /dev/zero, a folder) is
// refused without being read, so a bad --input can neither exhaust memory nor block the start.
class InputScript {
public:
    static constexpr std::size_t MAX_BYTES = 4 * 1024 * 1024;
    static constexpr std::size_t MAX_LINES = 100000;

    struct Entry {
        double time = 0.0;
        InputEvent event;
    };

    bool LoadFile(const std::string& path);
    void Parse(const std::string& text, const std::string& sourceName = "input script");
    // Feeds every event due by `realTime` that has not been fed yet.
    void FeedDue(double realTime, Input& input, const Screen& screen);
    bool Finished() const { return next >= entries.size(); }
    const std::vector<Entry>& Entries() const { return entries; }

private:
    bool ParseLine(const std::string& line, const std::string& where, Entry& entry);
    // A key's word: back, pause or confirm.
    static bool ParseKey(const std::string& word, InputEventKind& kind);

    std::vector<Entry> entries;
    std::size_t next = 0;
};

}  // namespace engine
