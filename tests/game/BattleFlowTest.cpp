// A battle on the game's own main scene and first stage, on the headless loop: Play in the menu,
// the nodes fought through (every hit delivered as a shell of the vessel delivers it, the "Damaged"
// message), and the win or the loss the screens then show. The saved record is read back from the
// preference store.
#include <gtest/gtest.h>

#include "CoreTestWorld.h"
#include "NodeSinking.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "game/battle/LevelController.h"
#include "game/battle/PlayerControl.h"
#include "game/core/GameManager.h"
#include "game/core/Messages.h"
#include "game/opponents/Enemy.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIMenu.h"

using namespace game;

using coretest::CoreTestWorld;
using coretest::SinkCurrentNode;
using coretest::TempFolder;

namespace {

class MainSceneBattle : public testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<CoreTestWorld>(SALVO_SOURCE_ASSETS, data.Path().string());
        ASSERT_NE(engine::Prefab::Instantiate(world->Resources(), "Scenes/Main"), nullptr);
        game = GameManager::Instance();
        ui = UIManager::Instance();
        ASSERT_TRUE(game && ui);
        // The menu shown: the screen manager's state reads MENU from the first frame, before its start-up
        // has run, and a Play then would race it.
        ASSERT_GE(world->RunUntil([&] { return game->LevelController() && ui->mainMenu && ui->mainMenu->ActiveSelf(); },
                                  1200),
                  0)
            << "the start-up never reached the menu with a stage";
        game->SetTutorial(false);
        UIMenu* menu = ui->mainMenu->GetComponentInChildren<UIMenu>(true);
        ASSERT_NE(menu, nullptr);
        menu->Play();
        ASSERT_GE(world->RunUntil([&] { return game->IsGameplay(); }, 600), 0) << "Play never started the battle";
    }

    // Sinks every enemy of the current node once it has come in, as the vessel's shells would.
    void ClearNode() { SinkCurrentNode(*world, *game->LevelController()); }

    std::string SavedRecord() { return world->Preferences().GetString("_data", ""); }

    TempFolder data;
    std::unique_ptr<CoreTestWorld> world;
    GameManager* game = nullptr;
    UIManager* ui = nullptr;
};

TEST_F(MainSceneBattle, StageOneIsWonAndTheLevelRises) {
    LevelController* level = game->LevelController();
    ASSERT_EQ(game->CurrLevel(), 1);
    const int nodes = level->NodeCount();
    for (int node = 0; node < nodes; ++node) {
        ASSERT_EQ(level->currNode, node);
        ClearNode();
    }
    EXPECT_FALSE(game->IsGameplay());
    EXPECT_EQ(game->KillCount(), 2);
    ASSERT_GE(world->RunUntil([&] { return ui->currState == UISTATE::WIN; }, 60 * 5), 0);
    ASSERT_GE(world->RunUntil([&] { return game->Level() == 2; }, 60 * 3), 0);
    EXPECT_NE(SavedRecord().find("\"level\":2"), std::string::npos) << SavedRecord();
}

TEST_F(MainSceneBattle, SinkingLosesAndEnemiesFallSilent) {
    LevelController* level = game->LevelController();
    engine::Ref<PlayerControl> vessel = level->playerControl;
    ASSERT_TRUE(vessel);
    ClearNode();  // node 0 won, node 1 comes in
    world->RunUntil([&] { return level->currNodeEnemies[0]->startMove; });
    for (int hit = 0; hit < 100 && vessel; ++hit) {
        vessel->GetObject().SendMessage(Messages::DAMAGED);
        world->Frames(1);
    }
    EXPECT_FALSE(vessel) << "the vessel sank";
    ASSERT_GE(world->RunUntil([&] { return ui->currState == UISTATE::LOSE; }, 60 * 3), 0);
    // The lost battle stays behind the lose screen: the enemy keeps sailing and never fires again.
    Enemy& enemy = *level->currNodeEnemies[0];
    const float z = enemy.GetObject().Position().z;
    world->Frames(60 * 6);
    EXPECT_GT(enemy.GetObject().Position().z, z + 20.0f);
    for (auto& shell : enemy.cannon) EXPECT_FALSE(shell->ActiveSelf());
    EXPECT_EQ(game->Level(), 1);
    EXPECT_NE(SavedRecord().find("\"level\":1"), std::string::npos) << SavedRecord();
}

}  // namespace
