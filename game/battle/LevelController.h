#pragma once
#include <vector>

#include "engine/data/AssetRef.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "game/core/StageRoot.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace game {

class PlayerControl;
class Enemy;
class Boss;
class Cargo;

// The behaviour at the root of every stage template: drives the stage's chain of nodes (waves),
// places each node around the vessel as it is reached, paces the vessel and the enemies while
// rammers close in, and declares the battle won after the last node.
class LevelController : public StageRoot {
    SALVO_COMPONENT(LevelController)
public:
    static constexpr float FIRST_TILE_AHEAD = 0.0f;
    static constexpr float SECOND_TILE_AHEAD = 200.0f;

    LevelController() = default;

    // The object whose children are the stage's nodes, in order.
    engine::Ref<engine::Object> nodeParent;
    engine::Ref<PlayerControl> playerControl;
    std::vector<engine::Ref<engine::Object>> childNodes;
    std::vector<engine::Ref<Enemy>> currNodeEnemies;
    engine::Ref<Boss> boss;
    engine::Ref<Cargo> cargo;
    int currNode = 0;
    // The node the battle begins at: 0, or a later one for a battle started part way (the app's
    // --battle), whose node then stands round the vessel as NextNode places it, boss bar and all.
    int startNode = 0;
    // The looks the shop sells, by index: a hull paint replaces the material of every part of the
    // vessel that wears one of them (guns aside), a weapon finish that of every gun model of every
    // weapon tier; the vessel's GunLooks gives those guns the look's shape.
    std::vector<engine::AssetRef<engine::Material>> hullPaints;
    std::vector<engine::AssetRef<engine::Material>> weaponFinishes;

    // Written out in LevelController.cpp, where the material type is complete.
    SALVO_FIELDS_OUT_OF_LINE(LevelController)

    // Set-up right after the game manager has instantiated the stage.
    void Init() override;
    // The battle begins with node `startNode` (0 unless a start part way was asked for).
    void StartGame();
    // Advances when every enemy and the boss of the current node are dead; safe to call several
    // times in one frame (the later calls look at the new node).
    void NextNode();
    // Back to cruising speed once no rammer of the node is left.
    void CheckNormalSpeed();

    void AddHP();
    void UpgradeWeapon();
    void UpgradeArmor();
    // The look chosen in the shop, applied to the stage's vessel.
    void ChangeSkin(int id);
    void ChangeWeapon(int id);

    // Tweens the vessel's sailing speed to `to` (the rammers' and the cruising speed).
    void TweenVesselSpeed(float to);

    // Number of nodes found by Init.
    int NodeCount() const { return static_cast<int>(childNodes.size()); }
    // A crate made while the stage loaded (one for each vessel that can sink), shown; none when every
    // one is out, or the crate template is missing.
    engine::Object* TakeCrate();

private:
    void CollectNode(engine::Object& node);
    void StartNode();
    void PlaceNodeAtVessel(engine::Object& node);
    void StartBossAndCargo(engine::Object& node, bool showBossBar);
    bool NodeCleared() const;
    void ApplyChosenLooks();
    void CollectPaintedParts();
    void MakeSpareCrates();

    std::vector<engine::Ref<engine::MeshRenderer>> hullParts;
    std::vector<engine::Ref<engine::MeshRenderer>> weaponParts;
    // Hidden crates under the stage, so that a sinking instantiates and loads nothing in the battle.
    std::vector<engine::Ref<engine::Object>> spareCrates;
};

}  // namespace game
