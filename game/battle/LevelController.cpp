/*
 * Runs a stage from set-up to victory by stepping currNode along childNodes. Init finds the vessel
 * and the nodes and must come before StartGame, which opens the first node; NextNode then moves on
 * each time the current node is cleared and finishes the game after the last. Work on enemies,
 * boss and cargo goes through the hooks of StageOpponents, each of which may be absent. The shop
 * looks are applied here too, on parts sorted into hull and guns before the first repaint.
 */
#include "game/battle/LevelController.h"

#include <algorithm>

#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/render/Material.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/battle/BattleDisplay.h"
#include "game/battle/GunLooks.h"
#include "game/battle/ObjectSpawner.h"
#include "game/battle/PlayerControl.h"
#include "game/battle/StageOpponents.h"
#include "game/core/AssetNames.h"
#include "game/core/Chronos.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/Tuning.h"

namespace game {

SALVO_FIELDS_DEFINE(LevelController, SALVO_FIELD(nodeParent), SALVO_FIELD(hullPaints), SALVO_FIELD(weaponFinishes))

void LevelController::Init() {
    // Found first, because the game manager and the looks below both work on this vessel.
    playerControl.Reset(GetObject().GetComponentInChildren<PlayerControl>());
    childNodes.clear();
    if (nodeParent)
        for (const auto& child : nodeParent->Children()) childNodes.emplace_back(child.get());
    else
        DevLog::LogWarning("stage '" + GetObject().name + "' has no node parent: it has no nodes");
    if (!childNodes.empty()) CollectNode(*childNodes[0]);
    GameManager* game = GameManager::Instance();
    if (game) game->SetPlayer(playerControl ? &playerControl->GetObject() : nullptr);
    if (!playerControl) DevLog::LogWarning("stage '" + GetObject().name + "' has no player vessel");
    if (ObjectSpawner* spawner = ObjectSpawner::Instance()) {
        spawner->SpawnGround(FIRST_TILE_AHEAD);
        spawner->SpawnGround(SECOND_TILE_AHEAD);
    }
    if (BattleDisplay* display = BattleDisplay::Find()) display->UpdateNodeCount(NodeCount());
    ApplyChosenLooks();
    MakeSpareCrates();
}

void LevelController::MakeSpareCrates() {
    spareCrates.clear();
    // Without the hook the count is 0 and no spares are made.
    const auto sinkable = StageOpponents::Get().sinkable;
    const int vessels = sinkable ? sinkable(*this) : 0;
    if (vessels <= 0) return;
    auto crate = engine::Prefab::Load(engine::Services::Resources(), AssetNames::CRATE);
    if (!crate) return;  // DropCrate says so when a vessel sinks
    spareCrates.reserve(static_cast<std::size_t>(vessels));
    for (int i = 0; i < vessels; ++i) {
        engine::Object* spare = engine::Prefab::Instantiate(*crate, &GetObject());
        // The spares made so far stay usable; TakeCrate simply runs out sooner.
        if (!spare) return;
        spare->SetActive(false);
        spareCrates.emplace_back(spare);
    }
}

engine::Object* LevelController::TakeCrate() {
    // Takes from the back and drops spares that were destroyed in the meantime, so the caller gets
    // either a live crate or null.
    while (!spareCrates.empty()) {
        engine::Object* crate = spareCrates.back().Get();
        spareCrates.pop_back();
        if (!crate || crate->IsBeingDestroyed()) continue;
        crate->SetActive(true);
        return crate;
    }
    return nullptr;
}

void LevelController::CollectNode(engine::Object& node) {
    // Emptied even when no collect hook is set, so that StartNode never acts on the enemies of the
    // previous node.
    currNodeEnemies.clear();
    if (auto collect = StageOpponents::Get().collect) collect(*this, node);
}

void LevelController::StartNode() {
    // A node without listed enemies keeps the vessel's present speed and skips the enemy hook; its
    // boss and cargo are started separately.
    if (currNodeEnemies.empty()) return;
    // Set at once, not tweened, so a node with enemies begins at full cruising speed.
    if (playerControl) playerControl->boatSpeed = Tuning::Current().cruiseSpeed;
    if (auto start = StageOpponents::Get().startEnemies) start(*this);
}

void LevelController::TweenVesselSpeed(float to) {
    if (playerControl)
        engine::Tween::Field(playerControl->boatSpeed, to, Tuning::Current().speedTweenTime, playerControl.Get());
}

void LevelController::StartBossAndCargo(engine::Object& node, bool showBossBar) {
    if (auto start = StageOpponents::Get().startBossAndCargo) start(*this, node, showBossBar);
}

void LevelController::StartGame() {
    currNode = startNode;
    // The range is tested before the index is used, and the last test catches a node that no
    // longer exists. On failure currNode goes back to 0 but no node is started.
    if (currNode < 0 || currNode >= NodeCount() || !childNodes[currNode]) {
        DevLog::LogWarning("stage '" + GetObject().name + "' has no node " + std::to_string(currNode) + " to start");
        currNode = 0;
        return;
    }
    engine::Object& node = *childNodes[currNode];
    const bool partWay = currNode > 0;
    // With startNode 2, nodes 0 and 1 are hidden and node 2 is moved to the vessel; with startNode
    // 0 the node stays where the template put it.
    if (partWay) {
        // The nodes passed over leave the sea, as their sunk vessels would have.
        for (int passed = 0; passed < currNode; ++passed)
            if (childNodes[passed]) childNodes[passed]->SetActive(false);
        PlaceNodeAtVessel(node);
    }
    // Active first: only the vessels of an active node are found.
    node.SetActive(true);
    CollectNode(node);
    StartNode();
    // The delayed call captures its own handle to the vessel instead of this controller, and tests
    // it when the delay is over, as the vessel may be gone by then.
    engine::Ref<PlayerControl> vessel = playerControl;
    Chronos::WaitOnSecond(
        [vessel]() {
            if (vessel) vessel->StartSlowMove();
        },
        Tuning::Current().firstSlowMoveDelay);
    // The boss bar is asked for only on a part-way start; a battle from node 0 passes false.
    StartBossAndCargo(node, partWay);
}

// A later node is laid out round the origin: it is moved to where the vessel sails now, and the
// display's markers move on to it.
void LevelController::PlaceNodeAtVessel(engine::Object& node) {
    if (BattleDisplay* display = BattleDisplay::Find()) display->UpdateNode(currNode);
    const float vesselZ = playerControl ? playerControl->GetObject().Position().z : 0.0f;
    node.SetPosition({0.0f, 0.0f, vesselZ});
}

// With no hook to ask, a node counts as cleared, so NextNode is not held up.
bool LevelController::NodeCleared() const {
    auto cleared = StageOpponents::Get().cleared;
    return !cleared || cleared(*this);
}

void LevelController::NextNode() {
    if (!NodeCleared()) return;
    // Advanced before the range test: with three nodes, clearing node 2 makes currNode 3, which
    // equals NodeCount and wins the battle.
    ++currNode;
    if (currNode >= NodeCount()) {
        if (GameManager* game = GameManager::Instance()) game->FinishGame(true);
        return;
    }
    engine::Object* node = childNodes[currNode].Get();
    // The display still moves on to a node that is gone. currNode stays on the gap, and a later
    // call that passes NodeCleared steps past it.
    if (!node) {
        if (BattleDisplay* display = BattleDisplay::Find()) display->UpdateNode(currNode);
        return;
    }
    // Moved while still to be activated, so its vessels are collected and started at their final
    // place.
    PlaceNodeAtVessel(*node);
    node->SetActive(true);
    CollectNode(*node);
    StartNode();
    Chronos::WaitOnSecond<PlayerControl>(
        playerControl, [](PlayerControl& vessel) { vessel.StartSlowMove(); }, 0.0f);
    StartBossAndCargo(*node, true);
}

void LevelController::CheckNormalSpeed() {
    // At cruising speed or above there is nothing to restore, so the hook is asked only while the
    // vessel is slowed.
    if (!playerControl || playerControl->boatSpeed >= Tuning::Current().cruiseSpeed) return;
    if (auto check = StageOpponents::Get().checkNormalSpeed) check(*this);
}

void LevelController::AddHP() {
    if (playerControl) playerControl->AddHP();
}

void LevelController::UpgradeWeapon() {
    if (playerControl) playerControl->UpgradeWeapon();
}

void LevelController::UpgradeArmor() {
    if (playerControl) playerControl->UpgradeDefense();
}

namespace {

// Compares names, not pointers: Paint hands out copies of the materials, and a copy is a different
// object with the name of its source.
bool PaintedWith(const engine::MeshRenderer& part, const std::vector<engine::AssetRef<engine::Material>>& looks) {
    if (!part.material) return false;
    for (const auto& look : looks)
        if (look && look->name == part.material->name) return true;
    return false;
}

void Paint(std::vector<engine::Ref<engine::MeshRenderer>>& parts,
           const std::vector<engine::AssetRef<engine::Material>>& looks, int id, const char* what) {
    // An index out of range or a material that did not load leaves the parts as they are. An empty
    // list stays silent, since such a stage offers no looks of this kind.
    if (id < 0 || id >= static_cast<int>(looks.size()) || !looks[static_cast<std::size_t>(id)]) {
        if (!looks.empty()) DevLog::LogWarning(std::string("no ") + what + " look " + std::to_string(id));
        return;
    }
    // Each part gets a material of its own, so a later change to one part's material does not show
    // on the others.
    for (auto& part : parts)
        if (part) part->SetMaterial(std::make_shared<engine::Material>(*looks[static_cast<std::size_t>(id)]));
}

}  // namespace

// Parts are found once, so a part keeps its role after it is repainted: the guns are the renderers
// of the weapon tiers' models, the hull every other part that wears one of the hull paints.
void LevelController::CollectPaintedParts() {
    hullParts.clear();
    weaponParts.clear();
    if (!playerControl) return;
    // The guns are gathered first so that the hull search can leave them out, even where a gun
    // wears a material named like a hull paint.
    std::vector<engine::MeshRenderer*> guns;
    for (const CannonDetails& tier : playerControl->cannonDetails)
        for (const auto& weapon : tier.weapons)
            if (weapon) weapon->CollectComponentsInChildren(guns, true);
    for (engine::MeshRenderer* gun : guns) weaponParts.emplace_back(gun);
    for (engine::MeshRenderer* part : playerControl->GetObject().GetComponentsInChildren<engine::MeshRenderer>(true))
        if (std::find(guns.begin(), guns.end(), part) == guns.end() && PaintedWith(*part, hullPaints))
            hullParts.emplace_back(part);
}

void LevelController::ChangeSkin(int id) { Paint(hullParts, hullPaints, id, "hull"); }

// Repaints the guns, then changes their shape. The finishes set the valid range: with four of
// them, ids 0 to 3 go on to GunLooks. Id 0 must go there as well, because that is what brings the
// plain guns back after another look.
void LevelController::ChangeWeapon(int id) {
    Paint(weaponParts, weaponFinishes, id, "weapon");
    if (!playerControl || id < 0 || id >= static_cast<int>(weaponFinishes.size())) return;
    if (GunLooks* shapes = playerControl->GetObject().GetComponent<GunLooks>())
        shapes->Wear(id, playerControl->cannonDetails);
    else if (id > 0)
        DevLog::LogWarning("vessel '" + playerControl->GetObject().name + "' has no gun look models: weapon look " +
                           std::to_string(id) + " only repaints its guns");
}

void LevelController::ApplyChosenLooks() {
    // Done before the manager is looked up, so that ChangeSkin and ChangeWeapon have their parts
    // even if no look can be read now.
    CollectPaintedParts();
    GameManager* game = GameManager::Instance();
    if (!game) return;
    ChangeSkin(game->SkinUsed());
    ChangeWeapon(game->WeaponUsed());
}

}  // namespace game
