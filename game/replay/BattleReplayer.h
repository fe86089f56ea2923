#pragma once
#include <cstddef>
#include <string>

#include "game/core/BattleTape.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/BattleTally.h"

namespace engine {
class Engine;
}

namespace game {

class ReplayClock;

// Plays a recorded battle again in an engine of its own, made with a ReplayClock and running the
// main scene: the game starts up to its menu on a preference store in memory that holds the
// record's values as the battle found it (sound, music and vibration off), then Play is pressed on
// the recorded frame's clock state and seed, and every recorded event is fed on its frame. At each
// recorded checksum the battle's state is compared: the first that differs stops the replay there
// and says so. Nothing of the player's saved record is read or written.
class BattleReplayer : public BattleTape {
public:
    enum class Status { STARTING, PLAYING, MATCHED, PARTED, STOPPED, FAILED };
    // Frames the start-up may take before the replay gives up on reaching the menu.
    static constexpr int MAX_START_FRAMES = 3600;

    // Call before the main scene is loaded into `engine`: the store it makes must be there first.
    BattleReplayer(engine::Engine& engine, ReplayClock& clock, BattleRecording recording);
    ~BattleReplayer() override;
    BattleReplayer(const BattleReplayer&) = delete;
    BattleReplayer& operator=(const BattleReplayer&) = delete;

    void BattleStarting() override;
    // Ends the replay where it is (the player's Back).
    void Stop();

    Status GetStatus() const { return status; }
    bool Playing() const { return status == Status::PLAYING; }
    bool Over() const { return status != Status::STARTING && status != Status::PLAYING; }
    // The battle's frame now playing (0 until it starts) and its seconds of real time so far.
    std::uint32_t Frame() const { return frame; }
    double BattleSeconds() const;
    // One line: how the replay ended, and where it parted if it did.
    const std::string& Verdict() const { return verdict; }
    const BattleRecording& Recording() const { return recording; }
    const BattleRecording::Result& Result() const { return tally.Result(); }

private:
    void PrepareStore() const;
    void BeginFrame();
    void PressPlay();
    void EndOfFrame();
    void End(Status how, std::string text);

    engine::Engine& engine;
    ReplayClock& clock;
    BattleRecording recording;
    BattleTally tally;
    int hooks[3] = {0, 0, 0};
    Status status = Status::STARTING;
    std::string verdict;
    int startFrames = 0;
    bool pressPlay = false;
    std::uint32_t frame = 0;
    std::size_t nextEvent = 0;
    std::size_t nextCheck = 0;
};

}  // namespace game
