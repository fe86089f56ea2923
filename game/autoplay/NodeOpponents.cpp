/*
 * Turns the level controller's node into a flat list with an entry for each active vessel: enemies
 * first, then the boss, then the cargo. Sunk vessels stay listed while their objects are active,
 * marked dead and not hittable, so callers must read the flags and not just the list's length.
 * Entries hold plain pointers to scene objects, so a list is good only while those objects live.
 */
#include "game/autoplay/NodeOpponents.h"

#include "game/battle/LevelController.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"

namespace game {

namespace {
// Healing is worth a shot once the vessel has lost this share of its hit points.
constexpr float HEAL_WANTED_BELOW = 0.6f;

// The bound is strict: a hull at exactly -2.0 counts as submerged, one at -1.9 as surfaced.
bool Surfaced(const engine::Object& object) { return object.Position().y > NodeOpponents::SURFACE_Y; }
}  // namespace

std::vector<NodeOpponents::Opponent> NodeOpponents::Of(const LevelController& controller, float playerHpShare) {
    std::vector<Opponent> found;
    Of(controller, playerHpShare, found);
    return found;
}

void NodeOpponents::Of(const LevelController& controller, float playerHpShare, std::vector<Opponent>& into) {
    into.clear();
    AddEnemies(controller, into);
    AddBoss(controller, into);
    AddCargo(controller, playerHpShare, into);
}

void NodeOpponents::AddEnemies(const LevelController& controller, std::vector<Opponent>& into) {
    for (const auto& ref : controller.currNodeEnemies) {
        Enemy* enemy = ref.Get();
        if (!enemy || !enemy->GetObject().ActiveInHierarchy()) continue;
        // Either sign is enough, so a vessel with no hp left counts as dead even while isDie is
        // unset.
        const bool dead = enemy->isDie || enemy->hp <= 0.0f;
        into.push_back({&enemy->GetObject(), Kind::ENEMY, enemy->hp, dead, !dead && Surfaced(enemy->GetObject()),
                        enemy->startMove, false});
    }
}

void NodeOpponents::AddBoss(const LevelController& controller, std::vector<Opponent>& into) {
    Boss* boss = controller.boss.Get();
    if (!boss || !boss->GetObject().ActiveInHierarchy()) return;
    bool shielded = false;
    // One living, active escort is enough to shield the boss; an empty leg or one without an Enemy
    // component shields nothing.
    for (const auto& leg : boss->legs) {
        Enemy* escort = leg ? leg->GetComponent<Enemy>() : nullptr;
        if (escort && !escort->isDie && leg->ActiveInHierarchy()) shielded = true;
    }
    const bool dead = boss->isDie || boss->hp <= 0.0f;
    into.push_back({&boss->GetObject(), Kind::BOSS, boss->hp, dead, !dead && !shielded, boss->startMove, false});
}

void NodeOpponents::AddCargo(const LevelController& controller, float playerHpShare, std::vector<Opponent>& into) {
    Cargo* cargo = controller.cargo.Get();
    if (!cargo || !cargo->GetObject().ActiveInHierarchy()) return;
    const bool dead = cargo->isDie || cargo->hp <= 0.0f;
    // Money pays at any share, a heal only strictly below the threshold: at 0.59 it does, at 0.6
    // it does not.
    const bool pays = cargo->cargoType == Cargo::CARGO_TYPE::MONEY ||
                      (cargo->cargoType == Cargo::CARGO_TYPE::HEAL && playerHpShare < HEAL_WANTED_BELOW);
    into.push_back({&cargo->GetObject(), Kind::CARGO, cargo->hp, dead, !dead, true, pays});
}

const char* NodeOpponents::KindName(Kind kind) {
    switch (kind) {
        case Kind::ENEMY:
            return "enemy";
        case Kind::BOSS:
            return "boss";
        case Kind::CARGO:
            return "cargo";
    }
    return "opponent";
}

std::string NodeOpponents::Describe(const Opponent& opponent) {
    return std::string(KindName(opponent.kind)) + " '" + (opponent.object ? opponent.object->name : "?") + "'";
}

}  // namespace game
