// Heap allocations of the main thread in a running game, counted by the process's operator new
// (bench/AllocCounter.cpp). Counts are deterministic: the headless loop runs on a virtual clock and
// every load started in a frame is complete before the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/HeadlessGame.h"
#include "engine/core/Random.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/scene/RenderFrameBuilder.h"
#include "engine/routine/RoutineFramePool.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "game/GameModules.h"
#include "game/battle/ParticleManager.h"
#include "game/core/AssetNames.h"
#include "game/core/Chronos.h"
#include "game/core/Messages.h"
#include "game/opponents/Boss.h"
#include "game/opponents/Enemy.h"

using namespace game;

namespace {

// What a window does with every frame after the game's logic, minus GL: the render gather and the
// UI's draw list, each kept from frame to frame as the window's backend keeps them.
class WindowlessPresent {
public:
    explicit WindowlessPresent(engine::Engine& e) : engine(e) {
        hook = engine.AddHook(engine::Engine::Phase::RENDER, [this] {
            builder.Build(engine, frame);
            engine::UiSystem::BuildFrame(engine, ui);
            mostParticleSystems = std::max(mostParticleSystems, frame.particles.size());
            mostUiCommands = std::max(mostUiCommands, ui.Commands().size());
        });
    }
    ~WindowlessPresent() { engine.RemoveHook(hook); }
    WindowlessPresent(const WindowlessPresent&) = delete;
    WindowlessPresent& operator=(const WindowlessPresent&) = delete;

    std::size_t mostParticleSystems = 0;
    std::size_t mostUiCommands = 0;

private:
    engine::Engine& engine;
    engine::RenderFrameBuilder builder;
    engine::RenderFrame frame;
    engine::UiDrawList ui;
    int hook = 0;
};

// Stage 30 with every node placed: every vessel sails and fires, shells land, volleys, splashes and
// hits start effects every few frames, and the player's shells hit a vessel every few frames (its
// bar shows, fills, holds and hides). Each frame is gathered for drawing and its UI built as a
// window does. After ten seconds of it (every pool and list at its peak), ten more seconds make no
// allocation on the main thread, effect starts, hits and the gather and UI build included.
TEST(BattleAllocation, BusiestBattleAllocatesNothingWhileEffectsStart) {
    if (!engine::RoutineFramePool::Pooled()) GTEST_SKIP() << "sanitizer build: routine frames come from the heap";
    MainSceneGame g;
    engine::Random::Seed(30);
    LevelController* level = g.Load(30);
    ASSERT_TRUE(level && g.game->CurrLevel() == 30);
    ASSERT_GT(g.PlaceEveryNode(*level), 20);
    ParticleManager* effects = ParticleManager::Instance();
    ASSERT_TRUE(effects && effects->CatalogueReady());
    WindowlessPresent present(*g.engine);
    std::vector<engine::Ref<Enemy>> targets;  // rammers go as they ram; a Ref reads empty then
    for (Enemy* enemy : level->GetObject().GetComponentsInChildren<Enemy>()) targets.emplace_back(enemy);
    ASSERT_FALSE(targets.empty());
    std::size_t nextTarget = 0;
    const auto step = [&](int index) {
        // A hit every 45 frames, on each vessel in turn: a bar is always somewhere in its show, fill,
        // hold or hide, and a vessel is hit again while its bar still shows.
        if (index % 45 == 0)
            if (Enemy* target = targets[nextTarget++ % targets.size()].Get())
                target->GetObject().SendMessage(Messages::DAMAGED, 1000.0f);
        g.engine->Frame();
    };
    for (int i = 0; i < 600; ++i) step(i);
    const std::uint64_t started = effects->EffectsRequested();
    std::vector<std::string> allocating;  // reserved: the test's own record allocates nothing meanwhile
    allocating.reserve(16);
    std::uint64_t total = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const std::uint64_t before = ThreadAllocCount();
        step(600 + frame);
        const std::uint64_t made = ThreadAllocCount() - before;
        total += made;
        if (made && allocating.size() < allocating.capacity())
            allocating.push_back("frame " + std::to_string(frame) + ": " + std::to_string(made));
    }
    EXPECT_GT(effects->EffectsRequested() - started, 100u) << "the counted frames start effects";
    EXPECT_GT(present.mostParticleSystems, 10u) << "the gather hands effects to the renderer";
    EXPECT_GT(present.mostUiCommands, 0u) << "the UI is built";
    int hit = 0;
    for (const engine::Ref<Enemy>& target : targets) hit += target && target->hp < 1e9f;
    EXPECT_GT(hit, 5) << "the hits land";
    std::string where;
    for (const std::string& line : allocating) where += line + "\n";
    EXPECT_EQ(total, 0u) << "main-thread allocations in 600 battle frames (SALVO_ALLOC_TRACE=1 salvo_bench "
                            "--benchmark_filter=BusiestStage30Frame prints their stacks):\n"
                         << where;
    // Every catalogued effect the battle showed came from its pool, none made anew.
    for (const char* name : {"Cannon_Fire", "Water_Splash", "Impact_Explosion", "Explode"}) {
        const EffectPool* pool = effects->Pool(name);
        ASSERT_NE(pool, nullptr) << name;
        EXPECT_EQ(pool->Made(), pool->Size()) << name << ": the pool ran dry";
    }
}

// The crates a stage's sinkings leave are made hidden while the stage loads, one for each vessel
// that can sink: a sinking in the battle shows one on the sea where the vessel went down, and loads
// and instantiates nothing.
TEST(BattleAllocation, ASinkingShowsACrateMadeWhileTheStageLoaded) {
    MainSceneGame g;
    LevelController* level = g.Load(3);
    ASSERT_TRUE(level);
    engine::Object& stage = level->GetObject();
    const auto crates = [&stage](bool shown) {
        std::vector<engine::Object*> found;
        for (const auto& child : stage.Children())
            if (child->name == "Crate" && child->ActiveSelf() == shown) found.push_back(child.get());
        return found;
    };
    const std::size_t vessels =
        stage.GetComponentsInChildren<Enemy>(true).size() + stage.GetComponentsInChildren<Boss>(true).size();
    ASSERT_GT(vessels, 0u);
    EXPECT_EQ(crates(false).size(), vessels);
    EXPECT_TRUE(crates(true).empty());

    g.game->SetIsGameplay(true);
    level->StartGame();
    g.engine->RunFrames(30);
    ASSERT_FALSE(level->currNodeEnemies.empty());
    Enemy* sunk = level->currNodeEnemies.front().Get();
    ASSERT_TRUE(sunk);
    const glm::vec3 where = sunk->GetObject().Position();
    sunk->GetObject().SendMessage(Messages::DAMAGED, sunk->maxHP * 2.0f);
    const std::vector<engine::Object*> shown = crates(true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(crates(false).size(), vessels - 1) << "the crate shown is a spare, not one made anew";
    EXPECT_NEAR(shown[0]->Position().x, where.x, 1e-3f);
    EXPECT_NEAR(shown[0]->Position().z, where.z, 1e-3f);
    EXPECT_NEAR(shown[0]->Position().y, 0.0f, 1e-3f) << "on the sea";
}

// A stage load fetches the stage the next win leads to on a worker, so that the load after the win
// parses nothing in its frame; the last layout's level fetches nothing (past it stages are drawn).
TEST(BattleAllocation, AStageLoadFetchesTheNextLevelsStage) {
    MainSceneGame g;
    for (const int level : {4, 12}) {
        ASSERT_TRUE(g.Load(level));
        g.engine->Frame();
        EXPECT_TRUE(g.store->IsCached(engine::TemplateKind::NAME, AssetNames::StagePath(level + 1))) << level;
        EXPECT_FALSE(g.store->IsCached(engine::TemplateKind::NAME, AssetNames::StagePath(level + 2))) << level;
    }
}

class Repeater : public engine::Behaviour {
    SALVO_COMPONENT(Repeater)
public:
    Repeater() = default;
    int finished = 0;
    engine::Routine Inner(int frames) {
        for (int i = 0; i < frames; ++i) co_await engine::WaitFrame{};
    }
    engine::Routine Outer(int frames) {
        co_await Inner(frames);
        ++finished;
    }
};

// A routine started again once an earlier one of its kind has ended takes that one's frames and task:
// the first start allocates, the hundred after it (two running at a time) do not.
TEST(BattleAllocation, RoutinesStartedAgainReuseTheirFrames) {
    if (!engine::RoutineFramePool::Pooled()) GTEST_SKIP() << "sanitizer build: routine frames come from the heap";
    engine::Engine engine;
    Repeater* host = engine.GetScene().CreateObject("Host")->AddComponent<Repeater>();
    engine.Frame();
    host->StartRoutine(host->Outer(2));
    host->StartRoutine(host->Outer(3));
    engine.RunFrames(4);
    ASSERT_EQ(host->finished, 2);
    const std::uint64_t before = ThreadAllocCount();
    for (int i = 0; i < 50; ++i) {
        host->StartRoutine(host->Outer(2));
        host->StartRoutine(host->Outer(3));
        engine.RunFrames(4);
    }
    EXPECT_EQ(host->finished, 102);
    EXPECT_EQ(ThreadAllocCount() - before, 0u);
}

class Listener : public engine::Behaviour {
    SALVO_COMPONENT(Listener)
public:
    Listener() = default;
    float taken = 0.0f;
    int pinged = 0;
    void Listen() {
        RegisterMessage<float>("Take", [this](float amount) { taken += amount; });
        RegisterMessage("Ping", [this] { ++pinged; });
        RegisterMessage<float>("TakeTwice", [this](float amount) { taken += 2.0f * amount; });
    }
};

// A behaviour that first wakes in play (a node's vessel, a pooled shell) registers its messages with
// one allocation, its list's room, however many it registers: each receiver holding `this` is kept
// as it is, not in a second wrapper that needs the heap. The messages still arrive.
TEST(BattleAllocation, MessagesRegisterWithOneAllocation) {
    engine::Engine engine;
    Listener* listener = engine.GetScene().CreateObject("Listener")->AddComponent<Listener>();
    const std::uint64_t before = ThreadAllocCount();
    listener->Listen();
    EXPECT_EQ(ThreadAllocCount() - before, 1u);
    listener->GetObject().SendMessage("Take", 1.5f);
    listener->GetObject().SendMessage("TakeTwice", 1.0f);
    listener->GetObject().SendMessage("Ping");
    EXPECT_FLOAT_EQ(listener->taken, 3.5f);
    EXPECT_EQ(listener->pinged, 1);
}

// A delayed call on a target (a node's next move, the perfect label's hiding) runs on it once its
// delay has passed, not at all once the target is gone, and after the first such call schedules
// without allocating: the target and the plain function live in the routine's pooled frame.
TEST(BattleAllocation, DelayedCallsOnATargetRunOnItAndScheduleWithoutAllocating) {
    if (!engine::RoutineFramePool::Pooled()) GTEST_SKIP() << "sanitizer build: routine frames come from the heap";
    engine::Engine engine;
    engine::Object* kept = engine.GetScene().CreateObject("Kept");
    engine::Object* gone = engine.GetScene().CreateObject("Gone");
    const auto hide = [](engine::Object& target) { target.SetActive(false); };
    Chronos::WaitOnSecond<engine::Object>(engine::Ref<engine::Object>(kept), hide, 0.1f);
    engine.RunFrames(30);
    ASSERT_FALSE(kept->ActiveSelf());
    kept->SetActive(true);

    const std::uint64_t before = ThreadAllocCount();
    Chronos::WaitOnSecond<engine::Object>(engine::Ref<engine::Object>(kept), hide, 0.25f);
    Chronos::WaitOnSecond<engine::Object>(engine::Ref<engine::Object>(gone), hide, 0.25f);
    const std::uint64_t made = ThreadAllocCount() - before;
    EXPECT_EQ(made, 0u);
    engine.RunFrames(5);
    EXPECT_TRUE(kept->ActiveSelf()) << "not before its delay";
    engine.GetScene().Destroy(gone);
    engine.RunFrames(30);
    EXPECT_FALSE(kept->ActiveSelf());
}

}  // namespace

int main(int argc, char** argv) {
    RegisterGame(engine::ComponentRegistry::Process());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
