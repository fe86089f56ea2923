/*
 * Applies the stage's rules to the hostile vessels of a node, reached through the function table
 * that Register hands over. Collect fills the stage's enemy list, which StartEnemies, Cleared and
 * CheckNormalSpeed then read, so it has to run before them. Boss and cargo are single references
 * on the stage, replaced by each StartBossAndCargo.
 */
#include "game/opponents/NodeOpponentRules.h"

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleDisplay.h"
#include "game/battle/LevelController.h"
#include "game/battle/StageOpponents.h"
#include "game/core/Tuning.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"

namespace game {

void NodeOpponentRules::Register() {
    // The entries are matched by position, so their order is part of the contract.
    StageOpponents::Set({&Collect, &StartEnemies, &StartBossAndCargo, &Cleared, &CheckNormalSpeed, &Sinkable});
}

int NodeOpponentRules::Sinkable(const LevelController& stage) {
    const engine::Object& root = stage.GetObject();
    return static_cast<int>(root.GetComponentsInChildren<Enemy>(true).size() +
                            root.GetComponentsInChildren<Boss>(true).size());
}

void NodeOpponentRules::Collect(LevelController& stage, engine::Object& node) {
    // Appends without clearing, so enemies already in the list stay there.
    for (Enemy* enemy : node.GetComponentsInChildren<Enemy>()) stage.currNodeEnemies.emplace_back(enemy);
}

void NodeOpponentRules::StartEnemies(LevelController& stage) {
    bool rammers = false;
    for (const auto& enemy : stage.currNodeEnemies) {
        if (!enemy) continue;
        enemy->StartMove(0.0f);
        if (!enemy->isFacePlayer) continue;
        rammers = true;
        stage.TweenVesselSpeed(Tuning::Current().rammerSpeed);
    }
    // The others wait for a second pass, since a rammer may stand after them in the list.
    if (!rammers) return;
    for (const auto& enemy : stage.currNodeEnemies)
        if (enemy && !enemy->isFacePlayer)
            engine::Tween::Field(enemy->boatSpeed, Tuning::Current().rammerSpeed, Tuning::Current().speedTweenTime,
                                 enemy.Get());
}

void NodeOpponentRules::StartBossAndCargo(LevelController& stage, engine::Object& node, bool showBossBar) {
    // Without a boss in the node the reference becomes empty, which Cleared treats as nothing left
    // to sink.
    stage.boss.Reset(node.GetComponentInChildren<Boss>());
    if (stage.boss) {
        if (showBossBar)
            if (BattleDisplay* display = BattleDisplay::Find()) display->StartBoss();
        stage.boss->StartMove(0.0f);
    }
    stage.cargo.Reset(node.GetComponentInChildren<Cargo>());
    if (stage.cargo) stage.cargo->StartMove();
}

// The isDie test matters because Sink sets that flag and calls NextNode while the vessel still
// exists.
bool NodeOpponentRules::Cleared(const LevelController& stage) {
    for (const auto& enemy : stage.currNodeEnemies)
        if (enemy && !enemy->isDie) return false;
    return !(stage.boss && !stage.boss->isDie);
}

void NodeOpponentRules::CheckNormalSpeed(LevelController& stage) {
    // One living rammer keeps the raised speed: with two, sinking the first returns here and
    // sinking the second goes on to the tweens.
    for (const auto& enemy : stage.currNodeEnemies)
        if (enemy && enemy->isFacePlayer && !enemy->isDie) return;
    for (const auto& enemy : stage.currNodeEnemies)
        if (enemy && !enemy->isFacePlayer && !enemy->isDie)
            engine::Tween::Field(enemy->boatSpeed, Tuning::Current().cruiseSpeed, Tuning::Current().speedTweenTime,
                                 enemy.Get());
    stage.TweenVesselSpeed(Tuning::Current().cruiseSpeed);
}

}  // namespace game
