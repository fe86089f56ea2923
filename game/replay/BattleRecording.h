#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace game {

// Everything a battle needs to be played again exactly: the saved record as the battle found it,
// the random seed it started from, the clock state of its first frame and the clock ticks of every
// later frame, every input event with the frame it came in, and a checksum of the battle's state
// about once a second. Frame 0 is the frame Play was pressed in; events and ticks start at frame 1.
struct BattleRecording {
    // The saved record's values when the battle started.
    struct Record {
        int level = 1;
        int money = 0;
        int upgradeWeapon = 1;
        int upgradeDefense = 1;
        int upgradeReload = 1;
        int skinUsed = 0;
        int weaponUsed = 0;
        int totalSkin = 0;
        int totalWeapon = 0;
        bool tutorial = false;
        std::uint32_t skinBought = 1;    // one bit per hull skin
        std::uint32_t weaponBought = 1;  // one bit per gun set
        bool operator==(const Record&) const = default;
    };
    struct Event {
        std::uint32_t frame = 0;
        engine::InputEvent event;
    };
    struct Check {
        std::uint32_t frame = 0;
        std::uint32_t sum = 0;
    };
    // How the battle ended, as the recording run saw it; a replay must end the same way.
    struct Result {
        bool win = false;
        int kills = 0;
        int hits = 0;     // hits of the player's shells on opponents
        int reward = 0;   // the battle's money when it was decided
        int volleys = 0;  // shots the player fired
        std::uint32_t decidedFrame = 0;
        bool operator==(const Result&) const = default;
    };

    Record record;
    int stage = 1;
    std::uint64_t seed = 0;
    int screenWidth = 540;
    int screenHeight = 1170;
    double tickSeconds = 1.0 / 60.0;
    std::int64_t startTicks = 0;
    // The clock reading frame 0 followed and frame 0's clock state, as the recording run had them.
    double startReading = 0.0;
    engine::TimeState startTime;
    // Clock ticks each frame after frame 0 advanced by; the battle lasts tickSteps.size() frames.
    std::vector<std::int64_t> tickSteps;
    std::vector<Event> events;
    std::vector<Check> checks;
    Result result;

    std::uint32_t EndFrame() const { return static_cast<std::uint32_t>(tickSteps.size()); }
};

}  // namespace game
