#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// Scripted pointer and key events (the app's --input FILE): one per line,
// "<seconds> down|move|up <x> <y>" or "<seconds> back"; '#' starts a comment. Times are real
// seconds since the start of the run. Bad lines are skipped with a warning naming the line.
class InputScript {
public:
    struct Entry {
        double time = 0.0;
        InputEvent event;
    };

    bool LoadFile(const std::string& path);
    void Parse(const std::string& text, const std::string& sourceName = "input script");
    // Feeds every event due by `realTime` that has not been fed yet.
    void FeedDue(double realTime, Input& input);
    bool Finished() const { return next >= entries.size(); }
    const std::vector<Entry>& Entries() const { return entries; }

private:
    std::vector<Entry> entries;
    std::size_t next = 0;
};

}  // namespace engine
