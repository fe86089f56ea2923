#pragma once
#include <cstddef>
#include <string>

#include "game/replay/BattleRecording.h"

namespace game {

// The replay file: a compact binary form of a BattleRecording. Clock steps are stored as runs of
// equal steps, event positions as small differences from the event before, so a minute of battle
// takes a few kilobytes. A file is outside input: Decode refuses anything damaged, truncated,
// oversized or out of range with a message that says what, and never allocates more than the
// file's own size allows.
class ReplayFile {
public:
    static constexpr std::size_t MAX_BYTES = 1024 * 1024;
    static constexpr std::uint32_t MAX_FRAMES = 60 * 60 * 60;  // an hour at 60 frames a second
    static constexpr std::uint32_t MAX_EVENTS = 500000;
    static constexpr std::uint32_t MAX_CHECKS = 4000;
    // 2: the event's kind takes three bits (the pause and confirm keys); files of 1 still read.
    static constexpr std::uint16_t VERSION = 2;
    static constexpr const char* EXTENSION = ".salvoreplay";

    static std::string Encode(const BattleRecording& recording);
    // True when `bytes` is a whole, valid replay; otherwise `problem` says why it was refused.
    static bool Decode(const std::string& bytes, BattleRecording& recording, std::string& problem);

    // A regular file of at most MAX_BYTES, read without blocking (a FIFO or device is refused).
    static bool Load(const std::string& path, BattleRecording& recording, std::string& problem);
    // Written to a temporary file beside `path`, then renamed over it: a crash leaves the old file.
    static bool Save(const std::string& path, const BattleRecording& recording, std::string& problem);
};

}  // namespace game
