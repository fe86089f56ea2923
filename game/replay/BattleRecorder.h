#pragma once
#include <cstddef>
#include <functional>
#include <optional>

#include "game/core/BattleTape.h"
#include "game/replay/BattleRecording.h"
#include "game/replay/BattleTally.h"

namespace engine {
class Engine;
class TickClock;
}  // namespace engine

namespace game {

// Records every battle of an engine's run, from the press of Play to the win or lose screen, into
// a BattleRecording handed to `finished` when the screen shows. The frame costs little: a copy of
// the clock state, the frame's events and ticks appended, a checksum once a second. Nothing is
// written here; a battle left through Home is dropped. The engine's clock must count ticks
// (RealClock, VirtualClock); on any other clock nothing is recorded.
class BattleRecorder : public BattleTape {
public:
    using Finished = std::function<void(const BattleRecording&)>;
    BattleRecorder(engine::Engine& engine, Finished finished);
    ~BattleRecorder() override;
    BattleRecorder(const BattleRecorder&) = delete;
    BattleRecorder& operator=(const BattleRecorder&) = delete;

    void BattleStarting() override;
    // The win and lose screens' Replay: the last battle, in the theater (when the host has one).
    bool CanWatchLast() const override;
    void WatchLast() override;
    bool Recording() const { return recording.has_value(); }
    // The last battle recorded to its end.
    const std::optional<BattleRecording>& Last() const { return last; }

private:
    // What a battle's recording has room for from its start: ten minutes at 60 frames a second, and
    // more input events than a player makes in that time.
    static constexpr std::size_t RESERVED_FRAMES = 10 * 60 * 60;
    static constexpr std::size_t RESERVED_EVENTS = 8192;

    void Snapshot();
    void EndOfFrame();
    void Finish();
    static BattleRecording::Record ReadRecord();

    engine::Engine& engine;
    engine::TickClock* clock;
    Finished finished;
    int hooks[2] = {0, 0};
    engine::TimeState frameTime;
    double frameReading = 0.0;
    std::int64_t frameTicks = 0;
    std::optional<BattleRecording> recording;
    std::optional<BattleRecording> last;
    BattleTally tally;
    std::int64_t lastTicks = 0;
    double nextCheck = 0.0;
};

}  // namespace game
