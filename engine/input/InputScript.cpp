#include "engine/input/InputScript.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

bool InputScript::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Log::Warning("cannot read input script '" + path + "'");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    Parse(text.str(), path);
    return true;
}

void InputScript::Parse(const std::string& text, const std::string& sourceName) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string kind;
        Entry entry;
        if (!(words >> entry.time)) {
            if (line.find_first_not_of(" \t\r") != std::string::npos)
                Log::Warning(sourceName + ":" + std::to_string(number) + ": expected a time in seconds");
            continue;
        }
        if (!(words >> kind)) {
            Log::Warning(sourceName + ":" + std::to_string(number) + ": expected down, move, up or back");
            continue;
        }
        if (kind == "back") {
            entry.event.kind = InputEventKind::BACK;
        } else {
            if (kind == "down")
                entry.event.kind = InputEventKind::DOWN;
            else if (kind == "move")
                entry.event.kind = InputEventKind::MOVE;
            else if (kind == "up")
                entry.event.kind = InputEventKind::UP;
            else {
                Log::Warning(sourceName + ":" + std::to_string(number) + ": unknown event '" + kind + "'");
                continue;
            }
            if (!(words >> entry.event.position.x >> entry.event.position.y)) {
                Log::Warning(sourceName + ":" + std::to_string(number) + ": " + kind + " needs x and y in pixels");
                continue;
            }
        }
        entries.push_back(entry);
    }
    std::stable_sort(entries.begin() + static_cast<long>(next), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

void InputScript::FeedDue(double realTime, Input& input) {
    while (next < entries.size() && entries[next].time <= realTime + 1e-9) input.Feed(entries[next++].event);
}

}  // namespace engine
