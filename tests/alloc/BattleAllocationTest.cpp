// Heap allocations of the main thread in a running game, counted by the process's operator new
// (bench/AllocCounter.cpp). Counts are deterministic: the headless loop runs on a virtual clock and
// every load started in a frame is complete before the next.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/AllocCounter.h"
#include "bench/HeadlessGame.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineFramePool.h"
#include "engine/scene/Behaviour.h"
#include "game/GameModules.h"
#include "game/battle/ParticleManager.h"

using namespace game;

namespace {

// Stage 30 with every node placed: every vessel sails and fires, shells land, volleys, splashes and
// hits start effects every few frames. After ten seconds of it (every pool and list at its peak),
// ten more seconds make no allocation on the main thread, effect starts included.
TEST(BattleAllocation, BusiestBattleAllocatesNothingWhileEffectsStart) {
    if (!engine::RoutineFramePool::Pooled()) GTEST_SKIP() << "sanitizer build: routine frames come from the heap";
    MainSceneGame g;
    engine::Random::Seed(30);
    LevelController* level = g.Load(30);
    ASSERT_TRUE(level && g.game->CurrLevel() == 30);
    ASSERT_GT(g.PlaceEveryNode(*level), 20);
    ParticleManager* effects = ParticleManager::Instance();
    ASSERT_TRUE(effects && effects->CatalogueReady());
    g.engine->RunFrames(600);
    const std::uint64_t started = effects->EffectsRequested();
    std::vector<std::string> allocating;  // reserved: the test's own record allocates nothing meanwhile
    allocating.reserve(16);
    std::uint64_t total = 0;
    for (int frame = 0; frame < 600; ++frame) {
        const std::uint64_t before = ThreadAllocCount();
        g.engine->Frame();
        const std::uint64_t made = ThreadAllocCount() - before;
        total += made;
        if (made && allocating.size() < allocating.capacity())
            allocating.push_back("frame " + std::to_string(frame) + ": " + std::to_string(made));
    }
    EXPECT_GT(effects->EffectsRequested() - started, 100u) << "the counted frames start effects";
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

}  // namespace

int main(int argc, char** argv) {
    RegisterGame(engine::ComponentRegistry::Process());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
