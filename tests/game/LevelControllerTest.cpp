/*
 * Runs small stages in a simulated world and checks how the level controller moves from node to
 * node, sets the boats' speed, paints the vessel and applies the tuning record. The fixture builds
 * a bare gameplay display, loads a stage by name and keeps pointers to both, so its helpers work
 * only after a load and refer to the latest one. Tests then deal damage directly and advance time
 * by frames or seconds, reading results from the controller, the display or the game manager.
 * Tuning tests put a record in force by instantiating it as a template, and do so before the stage
 * loads, since values are read during loading. The last tests need no stage and compare records
 * and tables with the code's own constants.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "OpponentsWorld.h"
#include "engine/core/Log.h"
#include "engine/data/FieldJson.h"
#include "engine/data/Prefab.h"
#include "engine/data/TemplateError.h"
#include "engine/data/TemplateParser.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/battle/CameraMovement.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/Const.h"
#include "game/core/GameManager.h"
#include "game/core/ScreenOptimizer.h"
#include "game/core/Tuning.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Cargo.h"
#include "game/opponents/Enemy.h"
#include "game/screens/SkinPreview.h"
#include "game/screens/UIChoice.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIShop.h"

using namespace game;

using opptest::OpponentsWorld;

namespace {

// A stage from the test store, set up and started as the game manager and the display would.
class StageRun : public testing::Test {
protected:
    // More slots than the three nodes of the largest stage whose slots are counted, so a test can
    // see both the slots in use and the spare ones.
    static constexpr int SLOTS = 6;

    // Builds by hand the display parts the tests read. It has to run before a stage loads, because
    // loading switches slots on or off. Markers, boss bar and banner start inactive, so one found
    // active later was switched on by the code under test.
    void SetUp() override {
        UIManager& ui = w.world.PlaceUIManager();
        display = ui.gameplay->AddComponent<UIGameplay>();
        for (int i = 0; i < SLOTS; ++i) {
            engine::Object* slot = w.Scene().CreateObject("Slot", ui.gameplay.Get());
            engine::Object* marker = w.Scene().CreateObject("Marker", slot);
            marker->SetActive(false);
            // The display is given the marker, not the slot. The slot is reached as the marker's
            // parent, which is how the tests tell a slot in use from a node that has been marked.
            display->nodes.emplace_back(marker);
        }
        engine::Object* bossBar = w.Scene().CreateObject("BossBar", ui.gameplay.Get());
        bossBar->SetActive(false);
        // The bar is likewise known to the display only through its fill, so showing the bar means
        // activating the fill's parent.
        display->bossHpFill = w.Scene().CreateObject("Fill", bossBar)->AddComponent<engine::UiImage>();
        display->bossBanner = w.Scene().CreateObject("Banner", ui.gameplay.Get());
        display->bossBanner->SetActive(false);
    }

    // The order matters: the game manager learns of the level before Init, and gameplay is
    // switched on before StartGame. With start false the stage stops after Init, which suits tests
    // of what loading alone sets up. A further call points the helpers at the new stage.
    LevelController& Load(const std::string& name, bool start = true) {
        engine::Object* root = engine::Prefab::Instantiate(w.world.Resources(), "Prefabs/Stages/" + name);
        EXPECT_NE(root, nullptr) << name;
        level = root->GetComponent<LevelController>();
        w.game->SetLevelController(level);
        level->Init();
        if (start) {
            w.game->SetIsGameplay(true);
            level->StartGame();
        }
        return *level;
    }

    // Nodes count from zero and the name is looked up inside that node only, so different nodes
    // may reuse a name such as A.
    Enemy& EnemyOf(int node, const std::string& name) {
        Enemy* enemy = level->childNodes[node]->Find(name)->GetComponent<Enemy>();
        EXPECT_NE(enemy, nullptr);
        return *enemy;
    }
    PlayerControl& Vessel() { return *level->playerControl; }
    // Reads the marker's own flag, so the answer does not depend on whether the slot above it is
    // shown.
    bool Marked(int slot) const { return display->nodes[slot]->ActiveSelf(); }

    // The world is the owner here; the two pointers below merely refer to objects living in its
    // scene.
    OpponentsWorld w;
    UIGameplay* display = nullptr;
    LevelController* level = nullptr;
};

// The stage is not started, so all that is checked comes from Init. With three nodes, slots 0 to 2
// must be active and 3 to 5 inactive.
TEST_F(StageRun, InitFindsTheVesselAndNodes) {
    LevelController& lc = Load("ThreeNodes", false);
    ASSERT_TRUE(lc.playerControl);
    EXPECT_EQ(w.game->Player(), &lc.playerControl->GetObject());
    EXPECT_EQ(lc.NodeCount(), 3);
    EXPECT_EQ(lc.currNodeEnemies.size(), 2u);
    for (int slot = 0; slot < SLOTS; ++slot)
        EXPECT_EQ(display->nodes[slot]->Parent()->ActiveSelf(), slot < 3) << "slot " << slot;
}

// The first of two kills must change nothing. The second moves currNode from 0 to 1, which equals
// the node count, so the battle ends instead of a node being entered.
TEST_F(StageRun, OneNodeStageIsWonByItsLastKill) {
    Load("OneNode");
    EnemyOf(0, "A").Damaged(1000);
    EXPECT_TRUE(w.game->IsGameplay());
    EXPECT_EQ(level->currNode, 0);
    EnemyOf(0, "B").Damaged(1000);
    EXPECT_FALSE(w.game->IsGameplay()) << "FinishGame(true) ends the battle";
    EXPECT_EQ(level->currNode, 1);
    EXPECT_FALSE(Marked(1)) << "no node is marked past the last";
}

// No frame runs between the kills, so both land before any update. The node index must go from 0
// to 1 and not on to 2, and the enemy list must already hold the living enemy of node 1.
TEST_F(StageRun, TwoKillsInOneFrameAdvanceOnce) {
    Load("ThreeNodes");
    EnemyOf(0, "A").Damaged(1000);
    EnemyOf(0, "B").Damaged(1000);
    EXPECT_EQ(level->currNode, 1);
    EXPECT_TRUE(Marked(1));
    EXPECT_FALSE(Marked(2));
    ASSERT_EQ(level->currNodeEnemies.size(), 1u);
    EXPECT_FALSE(level->currNodeEnemies[0]->isDie);
}

// Follows the speed through a slowdown from 15 to 5 and back. Each change takes about a second, so
// waits of 1.2 seconds see it finished, while the check at 0.5 seconds catches it midway.
TEST_F(StageRun, RammersSlowEveryoneUntilTheLastOneDies) {
    Load("Rammers");
    Enemy& g1 = EnemyOf(0, "G1");
    Enemy& g2 = EnemyOf(0, "G2");
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 15.0f);
    w.Seconds(1.2);
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 5.0f);
    EXPECT_FLOAT_EQ(g1.boatSpeed, 5.0f);
    EXPECT_FLOAT_EQ(g2.boatSpeed, 5.0f);
    // Kills one gunboat and one of the two rammers. The slow speed must hold, because it depends
    // on rammers still alive and not on how many enemies are left.
    g1.Damaged(1000);
    EnemyOf(0, "R1").Damaged(1000);
    w.Seconds(1.2);
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 5.0f) << "a rammer is still closing in";
    EnemyOf(0, "R2").Damaged(1000);
    w.Seconds(0.5);
    EXPECT_GT(Vessel().boatSpeed, 5.0f);
    EXPECT_LT(Vessel().boatSpeed, 15.0f) << "back to cruising over a second";
    // Together with the half second before, this makes 1.2 seconds since the last rammer died,
    // enough for the return to 15 to complete.
    w.Seconds(0.7);
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 15.0f);
    EXPECT_FLOAT_EQ(g2.boatSpeed, 15.0f);
    EXPECT_EQ(level->currNode, 0) << "a gunboat remains";
}

// A cargo boat does not hold its node open: killing the one enemy advances the stage while the
// cargo is still under way.
TEST_F(StageRun, LastKillAdvancesWhileTheCargoSails) {
    Load("CargoNode");
    // Kept as a plain pointer because the level's own reference moves on with the node and is null
    // by the time the cargo is checked again.
    Cargo* cargo = level->cargo.Get();
    ASSERT_NE(cargo, nullptr);
    w.Seconds(1.0);
    EnemyOf(0, "A").Damaged(1000);
    EXPECT_EQ(level->currNode, 1);
    w.Seconds(1.0);
    ASSERT_TRUE(level->childNodes[0]->Find("C"));
    EXPECT_FALSE(cargo->isDie);
    EXPECT_EQ(level->cargo.Get(), nullptr) << "node 1 holds no cargo";
}

// Both nodes hold a boss. The one present at the start must not raise the banner, even after a few
// frames, while the one reached by a kill shows banner and bar at once.
TEST_F(StageRun, BossBarOnlyForABossReachedByAdvancing) {
    Load("BossNodes");
    ASSERT_TRUE(level->boss);
    w.Frames(5);
    EXPECT_FALSE(display->bossBanner->ActiveSelf());
    level->boss->Damaged(1000);
    ASSERT_EQ(level->currNode, 1);
    ASSERT_TRUE(level->boss);
    // Makes sure the level now refers to the second node's boss and has not kept the one just
    // beaten.
    EXPECT_NE(&level->boss->GetObject(), level->childNodes[0]->Find("B"));
    EXPECT_TRUE(display->bossBanner->ActiveSelf());
    EXPECT_TRUE(display->bossHpFill->GetObject().Parent()->ActiveSelf());
}

// A new node takes its forward position from the vessel but stays on the middle line, at x 0. If
// it copied the sway too, its enemies' battle positions would shift sideways.
TEST_F(StageRun, NewNodeIsPlacedOnTheRouteWhateverTheSway) {
    Load("ThreeNodes");
    w.Seconds(2.5);
    const glm::vec3 vessel = Vessel().GetObject().Position();
    // These two conditions give the test its meaning: with the vessel still near the origin, a
    // node placed wrongly could pass the checks below.
    ASSERT_GT(std::abs(vessel.x), 0.1f) << "the vessel sways sideways once it sails";
    ASSERT_GT(vessel.z, 1.0f);
    EnemyOf(0, "A").Damaged(1000);
    EnemyOf(0, "B").Damaged(1000);
    // Exact equality works because no frame has run since the vessel's position was read, so its z
    // is still the value the node was given.
    EXPECT_EQ(level->childNodes[1]->Position(), glm::vec3(0.0f, 0.0f, vessel.z));
    const Enemy& next = *level->currNodeEnemies[0];
    EXPECT_NEAR(next.startPos.x, 5.0f, 1e-4f) << "battle positions are taken from the placed node";
    // The enemy stands 5 to the side and 25 ahead of its node, so a vessel at z 30, for instance,
    // gives a battle position of z 55.
    EXPECT_NEAR(next.startPos.z, vessel.z + 25.0f, 1e-3f);
}

TEST_F(StageRun, KillsAndRamsBeforeTheStartDoNotBreakTheChain) {
    Load("ThreeNodes");
    for (int node = 0; node < 3; ++node) {
        // A copy, because the last kill of a node makes the level refill its own list, which would
        // upset a loop running over it.
        std::vector<engine::Ref<Enemy>> enemies = level->currNodeEnemies;
        for (auto& enemy : enemies) enemy->Damaged(1000);
    }
    // Clearing three nodes without a frame in between takes the index through 1 and 2 to 3.
    // Markers 1 and 2 are lit on the way, and marker 3 stays dark since there is no fourth node.
    EXPECT_EQ(level->currNode, 3);
    EXPECT_FALSE(w.game->IsGameplay());
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(2));
    EXPECT_FALSE(Marked(3));
}

}  // namespace

namespace {

// Looks are compared by material name. The path is searched from the given root and may pass
// through inactive objects, as it does for the second tier's gun.
std::string MaterialOf(engine::Object& root, const char* path) {
    return root.Find(path)->GetComponent<engine::MeshRenderer>()->material->name;
}

TEST_F(StageRun, ChosenLooksArePaintedAtLoadAndOnChange) {
    // The saved choices must be set before the load, because it is loading that paints them.
    w.game->SetSkinUsed(1);
    w.game->SetWeaponUsed(1);
    LevelController& lc = Load("Looks", false);
    engine::Object& vessel = lc.playerControl->GetObject();
    // Hull and guns wear the same material in the template: the guns are told apart as the tiers' models.
    EXPECT_EQ(MaterialOf(vessel, "Hull"), "Materials/Test/Hull1") << "the saved hull paint at stage load";
    EXPECT_EQ(MaterialOf(vessel, "Tier1/Gun"), "Materials/Test/Gun1") << "the saved weapon finish";
    EXPECT_EQ(MaterialOf(vessel, "Tier2/Gun"), "Materials/Test/Gun1") << "inactive tiers are painted too";
    lc.ChangeSkin(0);
    EXPECT_EQ(MaterialOf(vessel, "Hull"), "Materials/Test/Hull0");
    EXPECT_EQ(MaterialOf(vessel, "Tier2/Gun"), "Materials/Test/Gun1") << "a hull paint leaves the guns";
    // Puts the guns back in the very material the hull wears, so a controller that picked parts by
    // their current material would confuse the two at the next hull paint.
    lc.ChangeWeapon(0);
    EXPECT_EQ(MaterialOf(vessel, "Tier1/Gun"), "Materials/Test/Hull0");
    lc.ChangeSkin(1);
    EXPECT_EQ(MaterialOf(vessel, "Tier1/Gun"), "Materials/Test/Hull0") << "a gun stays a gun once repainted";
    EXPECT_EQ(MaterialOf(vessel, "Deck"), "Materials/Test/Deck") << "parts without a sold look keep theirs";
    lc.ChangeSkin(7);
    EXPECT_EQ(MaterialOf(vessel, "Hull"), "Materials/Test/Hull1") << "an unknown look changes nothing";
}

// A vessel whose template gives no gun look models still takes the look's finish, and says its guns
// keep their plain shape; the plain look asks for no models.
TEST_F(StageRun, AVesselWithoutGunLookModelsIsRepaintedAndSaysSo) {
    LevelController& lc = Load("Looks", false);
    engine::Object& vessel = lc.playerControl->GetObject();
    // Capturing starts after the load, so warnings given while the stage was set up are not
    // counted.
    engine::LogCapture log;
    lc.ChangeWeapon(1);
    EXPECT_EQ(MaterialOf(vessel, "Tier1/Gun"), "Materials/Test/Gun1");
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING, "has no gun look models"), 1) << log.All();
    lc.ChangeWeapon(0);
    EXPECT_EQ(MaterialOf(vessel, "Tier1/Gun"), "Materials/Test/Hull0");
    // Counts warnings of any text since the capture began. The total is still one, so returning to
    // the plain look added none.
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 1) << log.All();
}

}  // namespace

namespace {

// The shipped tuning record with one value changed, as a template of its own.
std::shared_ptr<engine::Template> TuningWith(const std::string& key, const nlohmann::json& value) {
    std::ifstream in(std::string(SALVO_SOURCE_ASSETS) + "/Prefabs/Tuning.json");
    // Parsing without exceptions yields a discarded value on bad JSON, which the next check
    // reports as a test failure.
    nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(record.is_discarded());
    nlohmann::json& tuning = record["components"][0]["fields"]["tuning"];
    // Guards against a misspelt key: the assignment below would quietly add it as a new entry and
    // leave the intended value unchanged.
    EXPECT_TRUE(tuning.contains(key)) << key;
    tuning[key] = value;
    engine::TemplateError error;
    // The changed record goes back through the real template parser, so tests use the same route
    // as a record read from disk.
    auto parsed = engine::TemplateParser::Parse(record.dump(), {"Prefabs/Tuning"}, error);
    EXPECT_NE(parsed, nullptr) << error.Message();
    return parsed;
}

std::shared_ptr<engine::Template> TuningWithCruiseSpeed(float speed) { return TuningWith("cruiseSpeed", speed); }

// One value of the record reaches everything that reads it: the stage's pacing and the vessel's own move.
TEST_F(StageRun, AChangedTuningRecordChangesTheCruiseSpeedEverywhere) {
    // Has to come before the load, since the level controller takes the cruising speed from the
    // record in force.
    ASSERT_NE(engine::Prefab::Instantiate(*TuningWithCruiseSpeed(20.0f)), nullptr);
    EXPECT_FLOAT_EQ(Tuning::Current().cruiseSpeed, 20.0f);
    LevelController& lc = Load("ThreeNodes");
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 20.0f) << "the level controller sets the cruising speed";
    float delay = 0.0f;
    const float z = Vessel().GetObject().Position().z;
    // The second argument receives the sailing time: 40 units at 20 a second take 2 seconds, where
    // the usual 15 would give about 2.67.
    Vessel().StartMove(z + 40.0f, delay);
    EXPECT_FLOAT_EQ(delay, 2.0f) << "the vessel's move sails at the cruising speed";
    lc.CheckNormalSpeed();
    EXPECT_FLOAT_EQ(Vessel().boatSpeed, 20.0f) << "already cruising: nothing to restore";
}

// Each value of the record, changed in the record alone, changes what its readers do.
TEST_F(StageRun, EachChangedTuningValueChangesItsReaders) {
    // Each row changes one key and reads one number that depends on it. Yes-or-no results are
    // turned into 1 or 0 so that a single comparison serves all rows.
    const struct Case {
        const char* key;
        nlohmann::json value;
        std::function<float(PlayerControl& vessel, engine::Scene& scene)> observe;  // read after the record is in force
        // Worked out with the other values at their defaults. A step of 600 prices weapon 2 at
        // 1000 + 2 * 600 = 2200, level 25 counts two full tens for 200 + 2 * 70 = 340, and 30
        // frames a second against a target of 60 gives a factor of 0.5.
        float expected;
    } cases[] = {
        {"hpBase", 100,
         [](PlayerControl& v, engine::Scene&) {
             // Upgrading makes the vessel work out its hit points from the record. A base of 100
             // plus the default 10 for one defence level gives 110; in the next row the default
             // base of 90 plus 30 gives 120.
             v.UpgradeDefense();
             return v.maxHP;
         },
         110.0f},
        {"hpPerDefenseLevel", 30,
         [](PlayerControl& v, engine::Scene&) {
             v.UpgradeDefense();
             return v.maxHP;
         },
         120.0f},
        {"hitDamage", 35,
         [](PlayerControl& v, engine::Scene&) {
             v.UpgradeDefense();
             v.Damaged();
             return v.hp;
         },
         100.0f - 35.0f},
        {"healAmount", 5,
         [](PlayerControl& v, engine::Scene&) {
             // Fills the vessel to 100 first, then takes the default hit of 20, so there is room
             // for the heal: 100 - 20 + 5 = 85.
             v.UpgradeDefense();
             v.Damaged();
             v.AddHP();
             return v.hp;
         },
         100.0f - 20.0f + 5.0f},
        {"reloadSeconds", 4, [](PlayerControl& v, engine::Scene&) { return v.reloadCD; }, 4.0f},
        {"winBonus", 300, [](PlayerControl&, engine::Scene&) { return static_cast<float>(GameManager::WinBonus(5)); },
         300.0f},
        {"winBonusPerTenLevels", 70,
         [](PlayerControl&, engine::Scene&) { return static_cast<float>(GameManager::WinBonus(25)); }, 200.0f + 140.0f},
        {"hullPrice", 4000, [](PlayerControl&, engine::Scene&) { return static_cast<float>(UIShop::HullPrice(1)); },
         4500.0f},
        {"weaponPrice", 1200, [](PlayerControl&, engine::Scene&) { return static_cast<float>(UIShop::WeaponPrice(0)); },
         1200.0f},
        {"priceStep", 600, [](PlayerControl&, engine::Scene&) { return static_cast<float>(UIShop::WeaponPrice(2)); },
         2200.0f},
        {"smokeBelowHP", nlohmann::json::array({90, 50, 30}),
         [](PlayerControl& v, engine::Scene& scene) {
             // Replaces the vessel's smokes with three hidden ones, so the count depends only on
             // the thresholds and not on the stage's template.
             v.smokes.clear();
             for (int i = 0; i < 3; ++i) {
                 v.smokes.emplace_back(scene.CreateObject("Smoke", &v.GetObject()));
                 v.smokes.back()->SetActive(false);
             }
             v.UpgradeDefense();
             v.Damaged();  // 80 hit points left: below the first smoke's 90, above the default 70
             float shown = 0.0f;
             for (const auto& smoke : v.smokes) shown += smoke->ActiveSelf() ? 1.0f : 0.0f;
             return shown;
         },
         1.0f},
        {"bossHighLevel", 1,  // the first level already has the late-level fortress
         [](PlayerControl&, engine::Scene& scene) { return scene.CreateObject("Boss")->AddComponent<Boss>()->maxHP; },
         1200.0f},
        {"cargoSpeed", 24,
         [](PlayerControl&, engine::Scene& scene) {
             Cargo* cargo = scene.CreateObject("Cargo")->AddComponent<Cargo>();
             // Starting 48 units out at a speed of 24 gives a sailing time of 2 seconds.
             cargo->startPos = {0.0f, 0.0f, 48.0f};
             return cargo->SailTime();
         },
         2.0f},
        {"cargoFullHP", 80,
         [](PlayerControl&, engine::Scene& scene) {
             Cargo* cargo = scene.CreateObject("Cargo")->AddComponent<Cargo>();
             // Adding the two checks both at once: 160 is reached when current and full hit points
             // are each 80.
             return cargo->hp + cargo->maxHP;
         },
         160.0f},
        {"menuCameraOffset", nlohmann::json::array({1, 2, 3}),
         [](PlayerControl&, engine::Scene& scene) {
             CameraMovement* rig = scene.CreateObject("Camera")->AddComponent<CameraMovement>();
             rig->ResetCam();
             // Packs the three axes into one number, 1 + 10 * 2 + 100 * 3 = 321, so swapped axes
             // would give a different result.
             return rig->offset.x + 10.0f * rig->offset.y + 100.0f * rig->offset.z;
         },
         321.0f},
        {"shakeStrength", 4,  // ten times the game's: the rig strays further than the game's shake can
         [this](PlayerControl&, engine::Scene& scene) {
             GameManager* game = GameManager::Instance();
             engine::Object* rig = scene.CreateObject("Rig");
             // The shake works on the game manager's camera and moves its parent, so the camera
             // needs a rig above it whose local position can be measured.
             game->cam = scene.CreateObject("Camera", rig)->AddComponent<engine::Camera>();
             CameraMovement::Shake();
             // Keeps the largest distance seen, because the rig may be back near its rest position
             // by the final frame. Only passing 1.0 counts, not the exact distance.
             float farthest = 0.0f;
             for (int frame = 0; frame < 30; ++frame) {
                 w.Frames(1);
                 farthest = std::max(farthest, glm::length(rig->LocalPosition()));
             }
             // Clears the reference so that later rows do not run with this row's camera.
             game->cam = engine::Ref<engine::Camera>();
             return farthest > 1.0f ? 1.0f : 0.0f;
         },
         1.0f},
        {"skinPreviewRotationSpeed", 30,  // a second of game time turns the turntable by that much
         [this](PlayerControl&, engine::Scene& scene) {
             engine::Object* turntable = scene.CreateObject("Turntable");
             turntable->AddComponent<SkinPreview>();
             // One frame passes before the starting direction is read, so the measured turn covers
             // exactly the 60 frames that follow.
             w.Frames(1);
             const glm::vec3 start = turntable->Forward();
             w.Frames(60);
             const glm::vec3 end = turntable->Forward();
             // Takes the heading around the vertical axis from the x and z of each direction; the
             // difference is the angle turned, in radians until the return.
             const float turned = std::atan2(end.x, end.z) - std::atan2(start.x, start.z);
             return glm::degrees(turned);
         },
         30.0f},
        {"unavailableChoiceAlpha", 0.2,  // a row the device cannot use greys to that opacity
         [](PlayerControl&, engine::Scene& scene) {
             engine::Object* row = scene.CreateObject("Row");
             UIChoice* choice = row->AddComponent<UIChoice>();
             // The group is connected by hand before the call, since it is the object whose
             // opacity is then read.
             choice->group = row->AddComponent<engine::UiGroup>();
             choice->SetAvailable(false, "not on this device");
             return choice->group->alpha;
         },
         0.2f},
        {"vesselSwayX", 4,  // the sway's far end, reached once a leg is over, is that far to the side
         [this](PlayerControl& v, engine::Scene&) {
             v.StartSlowMove();
             // The sway goes out and back, so the largest x over 300 frames is kept instead of the
             // last one.
             float farthest = v.GetObject().LocalPosition().x;
             for (int frame = 0; frame < 300; ++frame) {
                 w.Frames(1);
                 farthest = std::max(farthest, v.GetObject().LocalPosition().x);
             }
             return farthest;
         },
         4.0f},
        {"fpsTarget", 60, [](PlayerControl&, engine::Scene&) { return ScreenOptimizer::ResolutionFactor(30.0f); },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Record first, stage second, reading last: some values are taken while the stage loads
        // and others only when the row's function runs.
        ASSERT_NE(engine::Prefab::Instantiate(*TuningWith(c.key, c.value)), nullptr);
        Load("ThreeNodes");
        EXPECT_FLOAT_EQ(c.observe(Vessel(), w.Scene()), c.expected);
        // Puts the defaults back in force, so a changed value does not carry over into whatever
        // runs next.
        Tuning::Use(Tuning{});
    }
}

// Values out of their range in the record give way to the game's own, each said in a warning.
TEST(TuningRecord, OutOfRangeValuesTakeTheDefaultWithAWarning) {
    // Each row names a way to spoil the defaults, part of the warning expected, and a test that
    // the default has returned.
    const struct Case {
        std::function<void(Tuning&)> spoil;
        const char* warning;
        std::function<bool(const Tuning&)> restored;
    } cases[] = {
        {[](Tuning& t) { t.cruiseSpeed = 0.0f; }, "cruiseSpeed 0 is outside",
         [](const Tuning& t) { return t.cruiseSpeed == 15.0f; }},
        {[](Tuning& t) { t.rammerMissChance = 120.0f; }, "rammerMissChance 120 is outside",
         [](const Tuning& t) { return t.rammerMissChance == 80.0f; }},
        {[](Tuning& t) { t.knobSwingSeconds = -1.0f; }, "knobSwingSeconds -1 is outside",
         [](const Tuning& t) { return t.knobSwingSeconds == 1.0f; }},
        {[](Tuning& t) { t.winBonus = -5; }, "winBonus -5 is outside",
         [](const Tuning& t) { return t.winBonus == 200; }},
        {[](Tuning& t) {
             // A minimum of 300 over a maximum of 200 is one problem about a pair, and both ends
             // go back to their defaults, 150 and 249, not just one of them.
             t.enemyRandomHPMin = 300;
             t.enemyRandomHPMax = 200;
         },
         "enemyRandomHPMin is above enemyRandomHPMax",
         [](const Tuning& t) { return t.enemyRandomHPMin == 150 && t.enemyRandomHPMax == 249; }},
        {[](Tuning& t) { t.enemyMoneyRewards = {}; }, "enemyMoneyRewards needs one sum a money effect tier",
         [](const Tuning& t) {
             return t.enemyMoneyRewards == std::vector<int>{75, 100, 125};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        // Starts from the defaults, so the spoilt value is the only thing that can be reported and
        // the count must be exactly one.
        Tuning spoilt;
        c.spoil(spoilt);
        EXPECT_EQ(Tuning::Problems(spoilt).size(), 1u);
        // Opened just before the call to Checked, so the warning counted is the one given while
        // the values are being corrected.
        engine::LogCapture log;
        const Tuning checked = Tuning::Checked(spoilt);
        EXPECT_EQ(log.Count(engine::LogLevel::WARNING, c.warning), 1) << log.All();
        EXPECT_TRUE(c.restored(checked));
        // The corrected values must pass the same check that found the problem, so correcting one
        // value may not leave or cause another.
        EXPECT_TRUE(Tuning::Problems(checked).empty());
    }
    // Without this the counts of one above would prove little, as the defaults could be bringing
    // problems of their own.
    EXPECT_TRUE(Tuning::Problems(Tuning{}).empty()) << "the defaults are in range";
}

TEST_F(StageRun, TheShippedTuningRecordHoldsTheGameValues) {
    std::ifstream in(std::string(SALVO_SOURCE_ASSETS) + "/Prefabs/Tuning.json");
    const nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
    engine::TemplateError error;
    auto parsed = engine::TemplateParser::Parse(record.dump(), {"Prefabs/Tuning"}, error);
    ASSERT_NE(parsed, nullptr) << error.Message();
    ASSERT_NE(engine::Prefab::Instantiate(*parsed), nullptr);
    const Tuning defaults;
    EXPECT_FLOAT_EQ(Tuning::Current().cruiseSpeed, defaults.cruiseSpeed);
    EXPECT_FLOAT_EQ(Tuning::Current().rammerSpeed, defaults.rammerSpeed);
    EXPECT_FLOAT_EQ(Tuning::Current().speedTweenTime, defaults.speedTweenTime);
    // Pins one value to a plain number. Comparing record and defaults alone would still pass if
    // both were changed together.
    EXPECT_FLOAT_EQ(defaults.cruiseSpeed, 15.0f);
    // Every value: the record and the code's defaults (used where a key is missing) agree.
    for (const engine::Field& field : Tuning::RecordFields().All()) {
        engine::FieldJson::Value shipped, fallback;
        // Both sides are written out as JSON, so numbers, lists and vectors can be compared in the
        // same way, and a field added to the record's list is covered without a change here.
        field.DumpRecord(&Tuning::Current(), shipped);
        field.DumpRecord(&defaults, fallback);
        EXPECT_EQ(shipped, fallback) << field.Name();
        // Needed besides the comparison: a key missing from the record falls back to the default,
        // so the two values would agree and hide the gap.
        EXPECT_TRUE(record["components"][0]["fields"]["tuning"].contains(field.Name())) << field.Name();
    }
}

// The game's number of stages and the design table the stages are written from agree.
TEST(StageDesignTable, HasOneRowPerStageOfTheGame) {
    std::ifstream in(std::string(SALVO_SOURCE_ASSETS) + "/../tools/stages/StageDesign.json");
    // The last argument lets the table contain comments, which JSON parsing otherwise rejects. Bad
    // input gives a discarded value instead of an exception.
    const nlohmann::json design = nlohmann::json::parse(in, nullptr, false, true);
    ASSERT_FALSE(design.is_discarded());
    // Adding or removing a stage means changing both the table and the constant, or this
    // comparison fails.
    EXPECT_EQ(design["stages"].size(), static_cast<std::size_t>(Const::TOTAL_LEVEL));
}

}  // namespace
