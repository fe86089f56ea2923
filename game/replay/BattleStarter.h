#pragma once
#include <string>

#include "game/core/BattleTape.h"

namespace engine {
class Engine;
}

namespace game {

// Starts one battle at a chosen stage and node, cheaply, for screenshots and tests (the app's
// --battle): the game starts up to its menu on a preference store in memory that holds a fresh
// record at that stage's level (tutorial done; sound, music and vibration off; the hand as asked),
// then Play is pressed and the stage begins at the chosen node, which stands round the vessel with
// its opponents as the stage would have them on reaching it. Nothing of the player's saved record is
// read or written. The battle then runs as any other.
class BattleStarter : public BattleTape {
public:
    // `node` counts from 1, as the wave markers do.
    struct Choice {
        int stage = 1;
        int node = 1;
        bool leftHanded = false;
    };
    enum class Status { STARTING, PLAYING, FAILED };
    // Frames the start-up may take before the start gives up on reaching the menu.
    static constexpr int MAX_START_FRAMES = 3600;

    // Call before the main scene is loaded into `engine`: the store it makes must be there first.
    BattleStarter(engine::Engine& engine, Choice choice);
    ~BattleStarter() override;
    BattleStarter(const BattleStarter&) = delete;
    BattleStarter& operator=(const BattleStarter&) = delete;

    void BattleStarting() override;

    Status GetStatus() const { return status; }
    bool Failed() const { return status == Status::FAILED; }
    // Why the start failed (a node the stage does not have, a menu never reached).
    const std::string& Problem() const { return problem; }
    // Seconds of the game clock since Play was pressed; negative before.
    double BattleSeconds() const;

private:
    void PrepareStore() const;
    void BeginFrame();
    void PressPlay();
    void Fail(std::string why);

    engine::Engine& engine;
    Choice choice;
    int hooks[2] = {0, 0};
    Status status = Status::STARTING;
    std::string problem;
    int startFrames = 0;
    bool pressPlay = false;
    double startTime = 0.0;
};

}  // namespace game
