#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "game/autoplay/NodeOpponents.h"
#include "game/replay/BattleRecording.h"

namespace engine {
class Engine;
}

namespace game {

// Counts what a battle did, frame by frame, the same way in the battle and in its replay: hits of
// the player's shells (an opponent's hit points going down), volleys fired, kills, the purse when
// the battle was decided, and how it ended.
class BattleTally {
public:
    BattleTally();
    // Back to a battle not yet begun, keeping the lists' room.
    void Reset();
    void Observe(std::uint32_t frame);
    // True once the win or lose screen shows.
    bool Ended() const { return ended; }
    // True when the battle went back to the menu without being decided (left through Home).
    bool Abandoned() const { return abandoned; }
    const BattleRecording::Result& Result() const { return result; }

private:
    // The opponents one battle's lists have room for from its start (a stage's every vessel).
    static constexpr std::size_t RESERVED_OPPONENTS = 128;
    struct Tracked {
        engine::Ref<engine::Object> object;
        float hp = 0.0f;
    };
    void ObserveOpponents();
    void ObserveVolleys();

    BattleRecording::Result result;
    std::vector<Tracked> tracked;
    std::vector<NodeOpponents::Opponent> opponents;  // this frame's, kept so that a frame allocates nothing
    float lastReload = -1.0f;
    bool started = false;
    bool decided = false;
    bool leftMenu = false;
    bool ended = false;
    bool abandoned = false;
};

// A checksum of the battle's state: the purse and kills, the player's vessel (place and hit points),
// every opponent's place and hit points, and where the random generator stands.
class BattleChecksum {
public:
    static std::uint32_t Of(engine::Engine& engine);
};

}  // namespace game
