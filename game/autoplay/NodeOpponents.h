#pragma once
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace game {

class LevelController;

// The hostile and cargo vessels of the node being fought, read from the level controller, as the
// autoplayer sees them: where they are, how much of them is left and whether shooting them now does
// anything.
class NodeOpponents {
public:
    enum class Kind { ENEMY, BOSS, CARGO };

    struct Opponent {
        engine::Object* object = nullptr;
        Kind kind = Kind::ENEMY;
        float hp = 0.0f;
        bool dead = false;
        // Shells can sink it now: afloat, surfaced, and (for a boss) no leg left to shield it.
        bool hittable = false;
        // In its battle place (a cargo vessel is always under way): its course is steady enough to lead.
        bool engaged = true;
        // A cargo vessel that would pay money into the purse (or heal a damaged vessel).
        bool pays = false;
    };

    // Below this a diving submarine cannot be hit.
    static constexpr float SURFACE_Y = -2.0f;

    static std::vector<Opponent> Of(const LevelController& controller, float playerHpShare);
    // The same into `into` (cleared first), so a caller that asks every frame keeps its room.
    static void Of(const LevelController& controller, float playerHpShare, std::vector<Opponent>& into);
    static const char* KindName(Kind kind);
    static std::string Describe(const Opponent& opponent);

private:
    static void AddEnemies(const LevelController& controller, std::vector<Opponent>& into);
    static void AddBoss(const LevelController& controller, std::vector<Opponent>& into);
    static void AddCargo(const LevelController& controller, float playerHpShare, std::vector<Opponent>& into);
};

}  // namespace game
