/*
 * Checks asset loading and delayed calls in a simulated world that the tests step forward by
 * frames. Each test makes its own CoreTestWorld, starts a load or a delayed action, and lets the
 * callback write into locals captured by reference. RunToEnd carries a load routine through to its
 * end, while Host().Run starts one and leaves the stepping to RunUntil or Frames. The Chronos
 * delays are static calls served by one host component in the scene, so pending actions are lost
 * when that host is destroyed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/core/Chronos.h"
#include "game/core/PreLoader.h"

using namespace game;

using coretest::CoreTestWorld;
using engine::LogCapture;
using engine::LogLevel;
using engine::Object;

namespace {

// A delay ends on a frame boundary, so an action may run up to one frame late; the timing checks
// allow for that.
constexpr double FRAME = 1.0 / 60.0;
const std::string MISSING = "Prefabs/Test/Nowhere";
// Spells out the path held in MISSING, so the two must change together.
const std::string MISSING_WARNING = "This Path: Prefabs/Test/Nowhere may not be found, therefore return null";

// What one load handed to its callback.
struct Outcome {
    int calls = 0;
    // False both for a null result and for no callback at all; the call count tells the two apart.
    bool gotSomething = false;
};

TEST(PreLoader, MissingPathWarnsAndCallsBackOnceWithNone) {
    CoreTestWorld world;
    Object* parent = world.Scene().CreateObject("Parent");
    // Binds a callback to one Outcome by reference, so that Outcome must outlive the routine.
    auto objectCallback = [](Outcome& o) {
        return [&o](Object* got) {
            ++o.calls;
            o.gotSomething = got != nullptr;
        };
    };
    struct Case {
        const char* name;
        // The routine is made when a case runs, not when the table is built, so each case starts
        // its load under its own log capture.
        std::function<engine::Routine(Outcome&)> start;
    };
    const Case cases[] = {
        {"Load", [&](Outcome& o) { return PreLoader::Load(MISSING, objectCallback(o)); }},
        {"Load under parent", [&](Outcome& o) { return PreLoader::Load(MISSING, objectCallback(o), parent); }},
        {"Load active", [&](Outcome& o) { return PreLoader::Load(MISSING, objectCallback(o), true); }},
        {"Load under parent inactive",
         [&](Outcome& o) { return PreLoader::Load(MISSING, objectCallback(o), parent, false); }},
        {"LoadRaw",
         [](Outcome& o) {
             return PreLoader::LoadRaw(MISSING, [&o](std::shared_ptr<const engine::Template> got) {
                 ++o.calls;
                 o.gotSomething = got != nullptr;
             });
         }},
        {"LoadAudio",
         [](Outcome& o) {
             return PreLoader::LoadAudio(MISSING, [&o](std::shared_ptr<const engine::AudioClip> got) {
                 ++o.calls;
                 o.gotSomething = got != nullptr;
             });
         }},
    };
    for (const Case& c : cases) {
        Outcome outcome;
        LogCapture log;
        ASSERT_TRUE(world.RunToEnd(c.start(outcome))) << c.name;
        // Ten further frames give a wrongly repeated callback time to show up in the count.
        world.Frames(10);
        EXPECT_EQ(outcome.calls, 1) << c.name;
        EXPECT_FALSE(outcome.gotSomething) << c.name;
        EXPECT_EQ(log.Count(LogLevel::WARNING, MISSING_WARNING), 1) << c.name << "\n" << log.All();
        // The parent is shared by the cases, so an object left behind by one would also fail those
        // after it.
        EXPECT_EQ(parent->ChildCount(), 0u) << c.name;
    }
}

// The callback sees the instance as the template stores it; the active flag is applied after it.
TEST(PreLoader, ActiveFlagIsAppliedAfterTheCallback) {
    struct Case {
        std::string path;
        bool active;
        bool seenInCallback;
    };
    // The first row loads a template stored active with the flag false: the callback sees true,
    // and the finished load leaves false. The last row covers a flag that changes nothing.
    const Case cases[] = {
        {"Prefabs/Test/Marker", false, true},
        {"Prefabs/Test/HiddenMarker", true, false},
        {"Prefabs/Test/Marker", true, true},
    };
    for (const Case& c : cases) {
        CoreTestWorld world;
        Object* parent = world.Scene().CreateObject("Canvas");
        parent->SetPosition({10, 0, 0});
        engine::Ref<Object> got;
        // Stays empty if the callback gets null, and an empty optional equals neither true nor
        // false, so that case cannot pass for an inactive instance.
        std::optional<bool> seen;
        int calls = 0;
        auto act = [&](Object* instance) {
            ++calls;
            got = instance;
            if (instance) seen = instance->ActiveSelf();
        };
        ASSERT_TRUE(world.RunToEnd(PreLoader::Load(c.path, act, parent, c.active))) << c.path;
        ASSERT_EQ(calls, 1) << c.path;
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(got->Parent(), parent);
        EXPECT_EQ(seen, c.seenInCallback) << c.path;
        EXPECT_EQ(got->ActiveSelf(), c.active) << c.path;
    }
}

TEST(PreLoader, UnderAParentKeepsTheLocalPlacementAndAtTheRootHasNoParent) {
    CoreTestWorld world;
    Object* parent = world.Scene().CreateObject("Holder");
    // The offset makes local and world placement differ: the marker's stored x of 1 becomes 11
    // under this parent.
    parent->SetPosition({10, 0, 0});
    engine::Ref<Object> under, top;
    ASSERT_TRUE(world.RunToEnd(PreLoader::Load(
        "Prefabs/Test/Marker", [&](Object* o) { under = o; }, parent)));
    ASSERT_TRUE(world.RunToEnd(PreLoader::Load("Prefabs/Test/Marker", [&](Object* o) { top = o; })));
    ASSERT_TRUE(under && top);
    EXPECT_EQ(under->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(under->Position(), glm::vec3(11, 2, 3));
    EXPECT_EQ(top->Parent(), nullptr);
    EXPECT_EQ(top->Position(), glm::vec3(1, 2, 3));
    // Get gives null for an object without the component and for a null object, and otherwise the
    // component itself.
    EXPECT_EQ(PreLoader::Get<coretest::RoutineHost>(top.Get()), nullptr);
    EXPECT_EQ(PreLoader::Get<coretest::RoutineHost>(nullptr), nullptr);
    EXPECT_EQ(PreLoader::Get<coretest::RoutineHost>(&world.Host().GetObject()), &world.Host());
}

TEST(PreLoader, LoadRawHandsOverTheTemplateWithoutAnInstance) {
    CoreTestWorld world;
    std::shared_ptr<const engine::Template> got;
    // Counted before RunToEnd, which brings the routine host into the scene as one more root.
    const std::size_t roots = world.Scene().Roots().size();
    ASSERT_TRUE(world.RunToEnd(PreLoader::LoadRaw("Prefabs/Test/Marker", [&](auto t) { got = std::move(t); })));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->RootName(), "Marker");
    EXPECT_EQ(world.Scene().Roots().size(), roots + 1) << "only the test's routine host was added";
}

TEST(PreLoader, ACachedTemplateStillCallsBackOnlyAfterAFixedStep) {
    CoreTestWorld world;
    // Loads once just to fill the cache, which also shows that a null callback is accepted.
    ASSERT_TRUE(world.RunToEnd(PreLoader::LoadRaw("Prefabs/Test/Marker", nullptr)));
    ASSERT_TRUE(world.Resources().IsCached("template", "Prefabs/Test/Marker"));
    std::optional<std::uint64_t> calledAt;
    const std::uint64_t start = world.FixedSteps();
    // Run returns without advancing the world, so the next check sees the state before any fixed
    // step.
    world.Host().Run(PreLoader::Load("Prefabs/Test/Marker", [&](Object*) { calledAt = world.FixedSteps(); }));
    EXPECT_FALSE(calledAt) << "never inside the call";
    ASSERT_GE(world.RunUntil([&] { return calledAt.has_value(); }), 0);
    EXPECT_EQ(*calledAt - start, 1u);
}

TEST(PreLoader, AColdLoadCallsBackOnlyAfterItCompletes) {
    CoreTestWorld world;
    int calls = 0;
    engine::Ref<Object> got;
    world.Host().Run(PreLoader::Load("Prefabs/Test/Marker", [&](Object* o) {
        ++calls;
        got = o;
    }));
    // A result below 0 is taken to mean that the condition did not come true in time.
    ASSERT_GE(world.RunUntil([&] { return calls > 0; }), 0);
    world.Frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got);
}

TEST(Chronos, RealTimeDelayRunsWhilePausedAndGameTimeDelayWaits) {
    CoreTestWorld world;
    world.Frames(1);
    engine::Time::SetTimeScale(0.0f);
    std::optional<double> realRanAt, gameRanAt;
    const double start = world.RealTime();
    Chronos::WaitOnRealtimeSecond([&] { realRanAt = world.RealTime(); }, 0.4f);
    Chronos::WaitOnSecond([&] { gameRanAt = world.RealTime(); }, 0.4f);
    // 120 frames are 2 s, far beyond the 0.4 s delay, so the game-time action had ample chance to
    // run if it ignored the pause.
    world.Frames(120);
    ASSERT_TRUE(realRanAt);
    EXPECT_GE(*realRanAt - start, 0.4 - 1e-6);
    EXPECT_LT(*realRanAt - start, 0.4 + FRAME + 1e-6);
    EXPECT_FALSE(gameRanAt) << "game time stands still at time scale 0";

    engine::Time::SetTimeScale(1.0f);
    // No game time passed during the pause, so the full 0.4 s is still owed from here.
    const double resumed = world.GameTime();
    ASSERT_GE(world.RunUntil([&] { return gameRanAt.has_value(); }), 0);
    EXPECT_NEAR(world.GameTime() - resumed, 0.4, FRAME + 1e-6);
}

TEST(Chronos, NeverRunsInsideTheSchedulingCall) {
    CoreTestWorld world;
    int game = 0, real = 0;
    // Even a zero delay waits for the next frame, so callers can rely on the code after the call
    // running first.
    Chronos::WaitOnSecond([&] { ++game; }, 0.0f);
    Chronos::WaitOnRealtimeSecond([&] { ++real; }, 0.0f);
    EXPECT_EQ(game + real, 0);
    world.Frames(1);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(real, 1);
    world.Frames(10);
    EXPECT_EQ(game + real, 2) << "each runs once";
}

TEST(Chronos, FirstDelayedCallLogsThreeLinesAndLaterOnesNone) {
    CoreTestWorld world;
    LogCapture log;
    int runs = 0;
    Chronos::WaitOnSecond([&] { ++runs; }, 0.1f);
    EXPECT_EQ(log.Count(LogLevel::INFO, "Chronos usage detected!!"), 1);
    EXPECT_EQ(log.Count(LogLevel::INFO, "Chronos Init..."), 1);
    EXPECT_EQ(log.Count(LogLevel::INFO, "Chronos Init Done!"), 0) << "written when the action runs";
    // A missing second line would make find return npos and pass the order check; the counts above
    // rule that out.
    const std::string first = log.All();
    EXPECT_LT(first.find("Chronos usage detected!!"), first.find("Chronos Init..."));
    world.Frames(10);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.Count(LogLevel::INFO, "Chronos Init Done!"), 1);

    Chronos::WaitOnRealtimeSecond([&] { ++runs; }, 0.0f);
    Chronos::WaitOnSecond([&] { ++runs; }, 0.0f);
    world.Frames(2);
    EXPECT_EQ(runs, 3);
    // Count matches part of a line, so this totals the three start-up lines and shows that the two
    // later calls added none.
    EXPECT_EQ(log.Count(LogLevel::INFO, "Chronos"), 3) << log.All();
}

TEST(Chronos, OneHiddenHostRunsEveryCall) {
    CoreTestWorld world;
    // No frame runs, so all five calls are still pending when the hosts are counted.
    for (int i = 0; i < 5; ++i) Chronos::WaitOnSecond([] {}, 1.0f);
    Chronos* host = Chronos::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetObject().name, Chronos::HOST_NAME);
    EXPECT_TRUE(host->GetObject().hideInHierarchy);
    EXPECT_FALSE(host->GetObject().dontDestroyOnLoad);
    EXPECT_EQ(world.Scene().CountObjectsOfType<Chronos>(), 1);
}

TEST(Chronos, ASecondHostRemovesItself) {
    CoreTestWorld world;
    Chronos::CheckInit();
    Chronos* first = Chronos::Instance();
    // The Ref turns false once its object is destroyed, where a raw pointer would dangle.
    engine::Ref<Object> extra(world.Scene().CreateObject("Extra"));
    extra->AddComponent<Chronos>();
    world.Frames(1);
    EXPECT_FALSE(extra) << "the second host destroyed its own object";
    EXPECT_EQ(Chronos::Instance(), first);
}

TEST(Chronos, PendingCallsDieWithTheHost) {
    CoreTestWorld world;
    int runs = 0;
    Chronos::WaitOnSecond([&] { ++runs; }, 0.5f);
    // Destroyed before any frame runs; the 60 frames after it cover 1 s, twice the delay.
    world.Scene().Destroy(&Chronos::Instance()->GetObject());
    world.Frames(60);
    EXPECT_EQ(runs, 0);
    Chronos::WaitOnSecond([&] { ++runs; }, 0.1f);
    world.Frames(10);
    EXPECT_EQ(runs, 1) << "a new host is made for the next call";
}

}  // namespace
