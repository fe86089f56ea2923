/*
 * Pins down what Singleton<T>::Instance() promises, then checks the game's managers, DevLog and
 * the rewarded-video part of AdsManager. A test that needs a scene builds a CoreTestWorld, places
 * or destroys components in it, and reads Instance() to see whether a component was found, made or
 * refused. The record of the instance and the quitting flag are static per type, so they outlive
 * any object in the scene; these tests rely on a new world starting them afresh. Destruction is
 * followed by a frame before its effect is checked.
 */
#include <gtest/gtest.h>

#include "CoreTestWorld.h"
#include "engine/core/Log.h"
#include "game/battle/ObjectPooler.h"
#include "game/core/AdsManager.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"
#include "game/core/ResourceManager.h"
#include "game/core/Singleton.h"
#include "game/screens/UIManager.h"

using namespace game;

using coretest::CoreTestWorld;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// A manager with no behaviour of its own, so whatever the tests observe comes from the Singleton
// base.
class ProbeManager : public Singleton<ProbeManager> {
    SALVO_COMPONENT(ProbeManager)
public:
    ProbeManager() = default;
};

// Reads Instance() while it is being made, as a manager's own set-up may.
class SelfReadingManager : public Singleton<SelfReadingManager> {
    SALVO_COMPONENT(SelfReadingManager)
public:
    SelfReadingManager() = default;
    SelfReadingManager* seenInAwake = nullptr;
    // Runs inside the Instance() call that creates the object. The inner call has to find the
    // half-made instance, or it would start making another one.
    void Awake() override { seenInAwake = Instance(); }
};

// Looks at root objects only, which is where a created singleton is expected. Roots already marked
// for destruction are skipped, because they can still be listed until the destruction is carried
// out.
int CountNamed(const engine::Scene& scene, const std::string& name) {
    int count = 0;
    for (const auto& root : scene.Roots())
        if (root->name == name && !root->IsBeingDestroyed()) ++count;
    return count;
}

// The lookup comes before creation: with one active component in the scene, Instance() returns it
// and adds no object. The placed object also keeps its own lifetime, since dontDestroyOnLoad stays
// false, unlike on a created one.
TEST(Singleton, PlacedInstanceIsFoundWithoutCreatingOne) {
    CoreTestWorld world;
    auto* placed = world.Scene().CreateObject("Placed")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), placed);
    EXPECT_EQ(CountNamed(world.Scene(), "(singleton) ProbeManager"), 0);
    EXPECT_EQ(world.Scene().CountObjectsOfType<ProbeManager>(), 1);
    EXPECT_FALSE(placed->GetObject().dontDestroyOnLoad) << "a lone placed instance is not marked";
}

// An inactive object does not count as placed, so a fresh instance is created beside it. The name
// tells the two apart: "Asleep" would mean the sleeping one had been returned.
TEST(Singleton, InactivePlacedInstanceIsNotFound) {
    CoreTestWorld world;
    engine::Object* asleep = world.Scene().CreateObject("Asleep");
    asleep->AddComponent<ProbeManager>();
    asleep->SetActive(false);
    ProbeManager* got = ProbeManager::Instance();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetObject().name, "(singleton) ProbeManager");
}

TEST(Singleton, CreatedOnceWithItsName) {
    CoreTestWorld world;
    ProbeManager* first = ProbeManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetObject().name, "(singleton) ProbeManager");
    EXPECT_TRUE(first->GetObject().dontDestroyOnLoad);
    // Frames pass between the two reads, so the second shows that the record lasts and that no
    // further object is made.
    world.Frames(2);
    EXPECT_EQ(ProbeManager::Instance(), first);
    EXPECT_EQ(world.Scene().CountObjectsOfType<ProbeManager>(), 1);
    EXPECT_EQ(CountNamed(world.Scene(), "(singleton) ProbeManager"), 1);
}

TEST(Singleton, ReadingInstanceDuringItsOwnCreationMakesNoSecond) {
    CoreTestWorld world;
    SelfReadingManager* made = SelfReadingManager::Instance();
    ASSERT_NE(made, nullptr);
    // Equality covers both failures: a null would mean the instance was not yet visible in Awake,
    // another pointer would mean that two were made.
    EXPECT_EQ(made->seenInAwake, made);
    EXPECT_EQ(world.Scene().CountObjectsOfType<SelfReadingManager>(), 1);
}

// Once an instance has been destroyed, the type counts as quitting and Instance() returns null for
// the rest of the run. Callers must therefore be ready for null during teardown.
TEST(Singleton, NoneAfterAnInstanceIsDestroyed) {
    CoreTestWorld world;
    ProbeManager* first = ProbeManager::Instance();
    world.Scene().Destroy(&first->GetObject());
    // Destroy is only a request here; the frame lets it complete, and with it the change to the
    // quitting state.
    world.Frames(1);
    EXPECT_TRUE(ProbeManager::IsQuitting());
    EXPECT_EQ(ProbeManager::Instance(), nullptr);
    world.Scene().CreateObject("Late")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), nullptr) << "a new instance is not handed out either";
}

// The quitting state does not ask which instance died. Destroying an extra component ends access
// to the recorded one as well, although that one is still alive.
TEST(Singleton, DestroyingAnUnrecordedDuplicateAlsoEndsIt) {
    CoreTestWorld world;
    ProbeManager* recorded = ProbeManager::Instance();
    engine::Object* other = world.Scene().CreateObject("Other");
    other->AddComponent<ProbeManager>();
    // Confirms that the added component did not replace the record; otherwise the test would be
    // destroying the recorded instance and prove nothing new.
    ASSERT_EQ(ProbeManager::Instance(), recorded);
    world.Scene().Destroy(other);
    world.Frames(1);
    EXPECT_EQ(ProbeManager::Instance(), nullptr);
}

// With two candidates either may be chosen, so the test accepts both and pins only what follows:
// the chosen one is marked to survive loading, later reads return the same one, and nothing is
// logged or removed.
TEST(Singleton, TwoPlacedInstancesGiveOneMarkedWithoutError) {
    CoreTestWorld world;
    auto* a = world.Scene().CreateObject("A")->AddComponent<ProbeManager>();
    auto* b = world.Scene().CreateObject("B")->AddComponent<ProbeManager>();
    LogCapture log;
    ProbeManager* got = ProbeManager::Instance();
    ASSERT_TRUE(got == a || got == b);
    EXPECT_TRUE(got->GetObject().dontDestroyOnLoad);
    EXPECT_EQ(ProbeManager::Instance(), got);
    EXPECT_EQ(world.Scene().CountObjectsOfType<ProbeManager>(), 2) << "the other stays as it is";
    EXPECT_EQ(CountNamed(world.Scene(), "(singleton) ProbeManager"), 0);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 0);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0);
}

// The inner scope ends the first world before the second begins. Without a reset of the static
// record, the second run would see quitting or a pointer into the dead scene instead of the
// component placed in it.
TEST(Singleton, ANewRunStartsWithNoRecord) {
    {
        CoreTestWorld world;
        ASSERT_NE(ProbeManager::Instance(), nullptr);
    }
    CoreTestWorld world;
    EXPECT_FALSE(ProbeManager::IsQuitting());
    auto* placed = world.Scene().CreateObject("Placed")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::Instance(), placed);
}

// Every manager of the game is made under its own type name when the scene lacks it.
template <class T>
class ManagerSingleton : public testing::Test {};
using Managers = testing::Types<GameManager, UIManager, ObjectPooler, ResourceManager, AdsManager>;
// Runs the test below once per listed manager. A new manager is covered by adding it to the list.
TYPED_TEST_SUITE(ManagerSingleton, Managers);

TYPED_TEST(ManagerSingleton, MadeUnderItsTypeName) {
    CoreTestWorld world;
    TypeParam* made = TypeParam::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().name, std::string("(singleton) ") + TypeParam::TYPE_NAME);
    world.Frames(2);
    EXPECT_EQ(TypeParam::Instance(), made);
}

// Values of different types reach the log as text: 42 becomes "42" and 2.5f becomes "2.5". The
// debug-build check is fatal because the later counts assume that the lines are written.
TEST(DevLog, WritesEveryLevelWhileDebugBuild) {
    ASSERT_TRUE(DevLog::isDebugBuild);
    LogCapture log;
    DevLog::Log("info line");
    DevLog::LogWarning(42);
    DevLog::LogError(2.5f);
    EXPECT_EQ(log.Count(LogLevel::INFO, "info line"), 1);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "42"), 1);
    EXPECT_EQ(log.Count(LogLevel::ERROR, "2.5"), 1);
}

// Only a stored 1 reads as true. The default applies just when the key is missing: a stored 2, -1
// or the string "1" reads as false even when the default is true.
TEST(DevLog, BoolsAreOneAndZero) {
    CoreTestWorld world;
    struct Case {
        const char* what;
        std::function<void()> store;
        bool plain;
        bool withTrueDefault;
    };
    const Case cases[] = {
        {"missing", [] {}, false, true},
        {"set true", [] { DevLog::SetBool("flag", true); }, true, true},
        {"set false", [] { DevLog::SetBool("flag", false); }, false, false},
        {"holds 2", [&] { world.Preferences().SetInt("flag", 2); }, false, false},
        {"holds -1", [&] { world.Preferences().SetInt("flag", -1); }, false, false},
        {"holds a string", [&] { world.Preferences().SetString("flag", "1"); }, false, false},
    };
    for (const auto& c : cases) {
        // Each row starts without the key, so a value left by the row before cannot decide the
        // result.
        world.Preferences().DeleteKey("flag");
        c.store();
        EXPECT_EQ(DevLog::GetBool("flag"), c.plain) << c.what;
        EXPECT_EQ(DevLog::GetBool("flag", true), c.withTrueDefault) << c.what;
    }
    DevLog::SetBool("flag", true);
    // The fallback -7 is neither 0 nor 1, so a key that was never written cannot pass for a stored
    // bool.
    EXPECT_EQ(world.Preferences().GetInt("flag", -7), 1);
    DevLog::SetBool("flag", false);
    EXPECT_EQ(world.Preferences().GetInt("flag", -7), 0);
}

TEST(AdsManager, RewardedVideoIsNeverReadyAndCallsNothing) {
    CoreTestWorld world;
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_FALSE(ads->IsRewardedVideoReady());
    int calls = 0;
    // Both callbacks capture calls by reference, so they may run only while this test's locals
    // exist. Sharing one counter catches a call to either of them.
    ads->ShowRewardedVideo([&] { ++calls; }, [&] { ++calls; });
    world.Frames(120);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(ads->onSuccessRewarded && ads->onFailedRewarded) << "the callbacks are kept";
    ads->onFailedRewarded();
    EXPECT_EQ(calls, 1) << "the kept callback is the one given";
}

}  // namespace
