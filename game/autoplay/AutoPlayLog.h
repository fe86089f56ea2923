#pragma once
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/autoplay/NodeOpponents.h"
#include "game/core/UISTATE.h"

namespace game {

class GameManager;

// What the autoplayer saw happen, one log line per event that matters: a stage started, a hit, a
// kill, a reward into the battle's purse, a stage won or lost, coins paid, and every change of the
// saved record ("saved: ..." is written only after the game has stored and flushed the values it
// names, so a crash later can never leave less on disk than the last such line says).
class AutoPlayLog {
public:
    // The saved values a player cares about.
    struct Record {
        int level = 0;
        int money = 0;
        int weapon = 0;
        int defense = 0;
        int pending = 0;
        bool operator==(const Record&) const = default;
    };

    // Called once a frame while the game runs, with the screen state now shown.
    void Observe(GameManager& game, UISTATE state);
    static void Line(const std::string& text);

    int Won() const { return won; }
    int Lost() const { return lost; }
    const Record& Saved() const { return saved; }

private:
    // The node's opponents as last read, kept so that a frame's look-ups allocate nothing.
    std::vector<NodeOpponents::Opponent> opponents;
    struct Tracked {
        engine::Ref<engine::Object> object;
        std::string name;
        NodeOpponents::Kind kind = NodeOpponents::Kind::ENEMY;
        float hp = 0.0f;
        bool dead = false;
    };

    void ObserveRecord(GameManager& game, UISTATE state);
    void ObserveBattle(GameManager& game);
    void ObserveOpponents(GameManager& game);
    void ObserveOpponent(const NodeOpponents::Opponent& o);
    void ReportGone();
    void ObserveResult(GameManager& game, UISTATE state);
    static Record Read(const GameManager& game);

    Record saved;
    bool haveRecord = false;
    bool inBattle = false;
    int stage = 0;
    int purse = 0;
    UISTATE lastState = UISTATE::MENU;
    std::vector<Tracked> tracked;
    int won = 0;
    int lost = 0;
};

}  // namespace game
