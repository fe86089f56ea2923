#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/autoplay/AutoGunner.h"
#include "game/autoplay/AutoPlayLog.h"
#include "game/autoplay/AutoPointer.h"
#include "game/core/UISTATE.h"

namespace engine {
class Component;
}

namespace game {

class GameManager;
class UIManager;

// Plays the real game as a person would, through the same pointer events a touch makes: waits for
// the menu, buys what upgrade it can afford, taps Play, taps the tutorial away, fights (AutoGunner),
// taps Continue or Retry, and goes on stage after stage. Every choice is drawn from its own
// generator seeded by the run's seed, and every wait counts the frame clock, so a run on the virtual
// clock repeats exactly. The app calls Tick once a frame, before the frame's input is read.
class AutoPlayer {
public:
    struct Settings {
        // 1: on target and on the beat; 0: anywhere near and any time.
        float skill = 1.0f;
        std::uint64_t seed = 0;
        // Ask the app to stop once this many battles have ended and the menu shows again (0: never).
        int stages = 0;
    };

    // Real seconds a screen must stay put before a tap, so its opening animation has settled.
    static constexpr float SETTLE_SECONDS = 0.8f;
    // Frames a tap's finger stays down.
    static constexpr int TAP_FRAMES = 2;
    // A tap that changed nothing is tried again after this many real seconds.
    static constexpr float RETAP_SECONDS = 3.0f;

    explicit AutoPlayer(const Settings& settings);

    void Tick();
    // The closing line: battles won and lost, money, upgrades, frames and frame times.
    void LogSummary() const;

    const AutoPlayLog& Log() const { return log; }

private:
    struct PendingUpgrade {
        bool weapon = true;
        int level = 0;
        int money = 0;
    };

    void Measure();
    void Play(UIManager& ui, GameManager& game, float dt);
    bool Settled(UIManager& ui, float dt);
    void OnMenu(UIManager& ui, GameManager& game);
    bool BuyUpgrade(UIManager& ui, GameManager& game);
    void CheckUpgrade(GameManager& game);
    void OnBattle(UIManager& ui, GameManager& game, float dt);
    void TapOnce(engine::Component* button);
    bool Tap(engine::Component* button);
    bool FinishTap();
    bool StopWhenDone(UIManager& ui);

    Settings settings;
    std::mt19937_64 random;
    AutoPointer pointer;
    AutoGunner gunner;
    AutoPlayLog log;

    UISTATE shownState = UISTATE::MENU;
    bool menuReached = false;
    float stateAge = 0.0f;
    float sinceTap = RETAP_SECONDS;
    int tapFrames = 0;
    bool upgradesDone = false;
    std::optional<PendingUpgrade> pendingUpgrade;

    long long frames = 0;
    std::optional<std::chrono::steady_clock::time_point> lastTick;
    std::vector<float> frameMs;
};

}  // namespace game
