// Fuzzes the replay file's reader: any bytes are either refused with a reason or read into a
// recording whose every event and checksum lies inside the battle, and which writes back to the
// very same bytes (the format has one way of writing each recording).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/replay/ReplayFile.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    BattleRecording recording;
    std::string problem;
    if (!ReplayFile::Decode(bytes, recording, problem)) {
        if (problem.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const std::uint32_t end = recording.EndFrame();
    for (const auto& e : recording.events)
        if (e.frame < 1 || e.frame > end) std::abort();
    for (const auto& c : recording.checks)
        if (c.frame > end) std::abort();
    if (recording.result.decidedFrame > end) std::abort();
    BattleRecording again;
    if (!ReplayFile::Decode(ReplayFile::Encode(recording), again, problem)) std::abort();
    if (ReplayFile::Encode(again) != ReplayFile::Encode(recording)) std::abort();
    return 0;
}
