// A battle started at a chosen stage and node (the app's --battle) on the game's own main scene: the
// chosen node stands round the vessel with all its vessels, the fortress of stage 30 comes in within
// a few seconds of the game clock, the display shows the node reached, and the saved record is never
// touched. A node the stage does not have fails the start by name.
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "CoreTestWorld.h"
#include "engine/data/Prefab.h"
#include "engine/scene/Object.h"
#include "engine/ui/UiImage.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"
#include "game/replay/BattleStarter.h"
#include "game/screens/UIGameplay.h"
#include "game/screens/UIManager.h"

using namespace game;

using coretest::CoreTestWorld;
using coretest::TempFolder;

namespace {

constexpr const char* RECORD = R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"weaponUsed":0,)"
                               R"("totalSkin":0,"totalWeapon":0,"level":3,"money":250,"upgradeIncome":2,)"
                               R"("upgradeHP":2,"upgradeReload":1})";

class BattleStart : public testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<CoreTestWorld>(SALVO_SOURCE_ASSETS, data.Path().string());
        world->Preferences().SetString("_data", RECORD);
        ASSERT_TRUE(world->Preferences().Flush());
        saved = world->Preferences().GetString("_data", "");
    }

    // Starts `choice` on the main scene; frames until Play was pressed, or the start failed.
    void Start(BattleStarter::Choice choice) {
        starter = std::make_unique<BattleStarter>(world->Engine(), choice);
        ASSERT_NE(engine::Prefab::Instantiate(world->Resources(), "Scenes/Main"), nullptr);
        world->RunUntil([&] { return starter->GetStatus() != BattleStarter::Status::STARTING; }, 1200);
        game = GameManager::Instance();
    }

    TempFolder data;
    std::unique_ptr<CoreTestWorld> world;
    std::unique_ptr<BattleStarter> starter;
    GameManager* game = nullptr;
    std::string saved;
};

TEST_F(BattleStart, TheFortressNodeOfStage30StandsRoundTheVesselWithinSeconds) {
    ASSERT_NO_FATAL_FAILURE(Start({30, 8, false}));
    ASSERT_EQ(starter->GetStatus(), BattleStarter::Status::PLAYING) << starter->Problem();
    world->Frames(2);
    LevelController* level = game->LevelController();
    ASSERT_TRUE(level && game->IsGameplay());
    EXPECT_EQ(game->CurrLevel(), 30);
    EXPECT_EQ(level->currNode, 7);
    const engine::Object& node = *level->childNodes[7];
    EXPECT_TRUE(node.ActiveSelf());
    EXPECT_NEAR(node.Position().z, level->playerControl->GetObject().Position().z, 1.0f)
        << "the node stands round the vessel, as reaching it would place it";
    for (int earlier = 0; earlier < 7; ++earlier)
        EXPECT_FALSE(level->childNodes[earlier]->ActiveSelf()) << "node " << earlier + 1 << " is passed over";
    ASSERT_TRUE(level->boss) << "the fortress node's fortress";
    EXPECT_EQ(level->currNodeEnemies.size(), level->boss->legs.size()) << "every escort is in the fight";
    EXPECT_GE(level->boss->legs.size(), 2u);

    // The display: the wave markers show the earlier nodes reached and this one current, the boss
    // banner and bar are up.
    UIGameplay* display = UIManager::Instance()->uiGameplay.Get();
    for (int i = 0; i < 8; ++i) {
        const auto* mark = display->nodes[static_cast<std::size_t>(i)]->GetComponent<engine::UiImage>();
        EXPECT_EQ(mark->spriteName, i < 7 ? display->markReached : display->markCurrent) << "marker " << i + 1;
    }
    EXPECT_TRUE(display->bossBanner->ActiveInHierarchy());
    EXPECT_TRUE(display->bossHpFill->GetObject().Parent()->ActiveInHierarchy());

    // In at its station, with its escorts, within a few seconds of the game clock.
    const double start = world->RealTime();
    const int frames = world->RunUntil(
        [&] {
            for (auto& escort : level->currNodeEnemies)
                if (escort && !escort->startMove) return false;
            return level->boss->startMove;
        },
        60 * 10);
    ASSERT_GE(frames, 0) << "the fortress and its escorts did not come in within 10 s";
    std::cout << "in at the station " << world->RealTime() - start << " s after Play\n";
    EXPECT_LT(world->RealTime() - start, 5.0);
    EXPECT_EQ(world->Preferences().GetString("_data", ""), saved) << "the saved record is never written";
}

TEST_F(BattleStart, ANodeTheStageDoesNotHaveFailsTheStartByName) {
    ASSERT_NO_FATAL_FAILURE(Start({30, 40, false}));
    EXPECT_EQ(starter->GetStatus(), BattleStarter::Status::FAILED);
    EXPECT_NE(starter->Problem().find("stage 30 has "), std::string::npos) << starter->Problem();
    EXPECT_NE(starter->Problem().find("not 40"), std::string::npos) << starter->Problem();
    EXPECT_FALSE(game && game->IsGameplay()) << "no battle starts";
}

TEST_F(BattleStart, TheFirstNodeStartsAsPlayDoesAndTheHandIsAsAsked) {
    ASSERT_NO_FATAL_FAILURE(Start({7, 1, true}));
    ASSERT_EQ(starter->GetStatus(), BattleStarter::Status::PLAYING) << starter->Problem();
    world->Frames(2);
    EXPECT_EQ(game->CurrLevel(), 7);
    EXPECT_EQ(game->LevelController()->currNode, 0);
    EXPECT_TRUE(game->LeftHanded());
    EXPECT_FALSE(game->Tutorial()) << "straight into the battle";
    EXPECT_EQ(world->Preferences().GetString("_data", ""), saved);
}

}  // namespace
