/*
 * Brings a fresh game to its menu, presses Play and makes the stage begin at the chosen node.
 * BeginFrame waits for the menu and checks the node, then sets pressPlay for the UI_EVENTS hook,
 * whose menu->Play() has to lead to BattleStarting before it returns. That call sets the node and
 * ends the start; a failure at any step is final and leaves its reason in problem.
 */
#include "game/replay/BattleStarter.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/Services.h"
#include "game/battle/LevelController.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/UserData.h"
#include "game/replay/MenuReady.h"
#include "game/screens/UIMenu.h"

namespace game {

BattleStarter::BattleStarter(engine::Engine& e, Choice c) : engine(e), choice(c) {
    PrepareStore();
    hooks[0] = engine.AddHook(engine::Engine::Phase::FRAME_BEGIN, [this] { BeginFrame(); });
    hooks[1] = engine.AddHook(engine::Engine::Phase::UI_EVENTS, [this] { PressPlay(); });
    BattleTape::Attach(engine, this);
}

BattleStarter::~BattleStarter() {
    BattleTape::Detach(engine, this);
    for (int id : hooks) engine.RemoveHook(id);
}

// A store of the start's own, in memory: a record as a new player's, at the stage's level.
void BattleStarter::PrepareStore() const {
    engine::Services::SetPreferences(std::make_shared<engine::PreferenceStore>());
    UserData data;
    data.sound = data.vibrate = data.BGM = false;
    data.tutorial = false;
    data.level = choice.stage;
    data.leftHanded = choice.leftHanded;
    data.KeepOption("leftHanded");
    data.Save();
}

double BattleStarter::BattleSeconds() const {
    return status == Status::PLAYING ? engine.GetTime().unscaledTime - startTime : -1.0;
}

void BattleStarter::BeginFrame() {
    // Once the press is due there is nothing left to wait for, and a failed or finished start is
    // not taken up again.
    if (status != Status::STARTING || pressPlay) return;
    GameManager* game = engine.GetScene().FindObjectOfType<GameManager>();
    if (game) game->forcedStage = choice.stage;
    if (++startFrames > MAX_START_FRAMES) {
        Fail("the game did not reach its menu on stage " + std::to_string(choice.stage));
        return;
    }
    if (!MenuReady::On(engine, choice.stage)) return;
    // MenuReady has just found a GameManager in this same scene, so game is not null here.
    const int nodes = game->LevelController() ? game->LevelController()->NodeCount() : 0;
    // Nodes count from 1, so a stage with 5 nodes accepts node 5 and turns down node 6.
    if (choice.node > nodes) {
        Fail("stage " + std::to_string(choice.stage) + " has " + std::to_string(nodes) + " nodes, not " +
             std::to_string(choice.node));
        return;
    }
    pressPlay = true;
}

void BattleStarter::PressPlay() {
    if (!pressPlay) return;
    pressPlay = false;
    if (UIMenu* menu = engine.GetScene().FindObjectOfType<UIMenu>()) menu->Play();
    if (status == Status::STARTING) Fail("the main menu's Play did not start a battle");
}

void BattleStarter::BattleStarting() {
    // The tape stays attached after the start; a later battle must not move startTime or be put at
    // the chosen node.
    if (status != Status::STARTING) return;
    GameManager* game = GameManager::Instance();
    LevelController* level = game ? game->LevelController() : nullptr;
    if (!level) {
        Fail("no stage is loaded to start");
        return;
    }
    // startNode counts from 0 while the choice counts from 1: node 3 becomes 2.
    level->startNode = choice.node - 1;
    status = Status::PLAYING;
    startTime = engine.GetTime().unscaledTime;
    DevLog::Log("battle: stage " + std::to_string(choice.stage) + " starts at node " + std::to_string(choice.node));
}

void BattleStarter::Fail(std::string why) {
    status = Status::FAILED;
    problem = std::move(why);
    DevLog::LogWarning("battle: " + problem);
}

}  // namespace game
