#pragma once
// The game's own asset store on the headless loop, as the app runs it on a virtual clock: every load
// started in one frame is complete before the next, so each run measures the same frames.
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateKind.h"
#include "engine/modules/EngineModules.h"
#include "game/battle/LevelController.h"
#include "game/core/GameManager.h"
#include "game/core/GameRun.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"

namespace game {

struct HeadlessGame {
    std::shared_ptr<engine::ResourceStore> store = std::make_shared<engine::ResourceStore>(SALVO_SOURCE_ASSETS);
    std::unique_ptr<engine::Engine> engine;

    explicit HeadlessGame(std::unique_ptr<engine::Clock> clock = nullptr) {
        GameRun::Begin();
        engine::TemplateKind::Register(*store, engine::ComponentRegistry::Global());
        engine::EngineModules::RegisterAssetKinds(*store, engine::AudioDevice::Default());
        engine::Services::SetResources(store);
        engine::Services::SetPreferences(std::make_shared<engine::PreferenceStore>());
        engine = std::make_unique<engine::Engine>(std::move(clock));
        engine->AddHook(engine::Engine::Phase::FRAME_BEGIN, [this] {
            store->WaitForWorkers();
            store->Pump();
        });
    }
    ~HeadlessGame() {
        // A parse still running on a worker reads the registry the engine is about to drop.
        store->WaitForWorkers();
        engine.reset();
        engine::Services::Reset();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

// The main scene started as a player starts it (screens loaded, the record read, the first stage set
// up), with the vessel immortal so that no run ends in a lost battle.
struct MainSceneGame : HeadlessGame {
    GameManager* game = nullptr;

    MainSceneGame() {
        engine::Prefab::Instantiate(*store, "Scenes/Main");
        game = GameManager::Instance();
        if (!game) return;
        game->isImmortal = true;
        for (int i = 0; i < 1200 && !game->LevelController(); ++i) engine->Frame();
    }
    // Loads the stage of `level` the way a transition does, to its end.
    LevelController* Load(int level) {
        game->SetLevel(level);
        engine::RoutineHandle load = game->StartRoutine(game->LoadLevel());
        for (int i = 0; i < 600 && load.IsRunning(); ++i) engine->Frame();
        return game->LevelController();
    }
    // The stage's battle as busy as it gets: every node placed at once, every vessel sailing and
    // firing, none sinking. Returns how many shoot.
    int PlaceEveryNode(LevelController& level) {
        engine::Object* root = &level.GetObject();
        game->SetIsGameplay(true);
        level.StartGame();
        for (auto& node : level.childNodes) node->SetActive(true);
        int shooters = 0;
        for (Enemy* enemy : root->GetComponentsInChildren<Enemy>()) {
            enemy->canShoot = true;
            enemy->hp = 1e9f;  // nothing sinks: the frame stays this busy
            enemy->StartMove(0.0f);
            ++shooters;
        }
        for (Boss* boss : root->GetComponentsInChildren<Boss>()) {
            boss->canShoot = true;
            boss->StartMove(0.0f);
            ++shooters;
        }
        return shooters;
    }
};

}  // namespace game
