/*
 * Checks which pairs of trigger volumes the physics step tracks, and when and in what order it
 * calls the enter hooks of the two objects. The hook tests place objects that carry a volume and a
 * Recorder, run fixed steps and compare the shared journal with the expected entries, where "a<-b"
 * is what a's recorder writes on meeting b. The journal gathers entries until Take empties it, so
 * a comparison covers everything since the previous Take. Two larger tests use random scenes
 * instead and compare the tracked set with a direct test of each pair.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Intersection.h"
#include "engine/physics/SphereVolume.h"
#include "engine/scene/Behaviour.h"
#include "helpers/HookRecorder.h"

using namespace engine;

namespace {

using helpers::Journal;
using Recorder = helpers::HookRecorder;

class TriggerEnterTest : public ::testing::Test {
protected:
    // Has to stay above scene: members are initialised in declaration order, and scene is bound to
    // a reference obtained from this engine.
    Engine engine;
    Scene& scene = engine.GetScene();
    Journal journal;

    // The name doubles as the recorder's label, so journal entries read like object names. With
    // the default radius two balls overlap while their centres are less than 0.5 + 0.5 = 1.0
    // apart, which is what the distances in these tests are chosen around.
    Object* Ball(const std::string& name, glm::vec3 position, float radius = 0.5f) {
        Object* o = scene.CreateObject(name);
        o->SetPosition(position);
        o->AddComponent<SphereVolume>()->radius = radius;
        o->AddComponent<Recorder>(&journal, name);
        return o;
    }
    // Frames at 1/60 s do not all hold a fixed step: run frames until `count` more steps ran.
    void RunFixedSteps(int count) {
        // The target is relative to the steps already run, so calls can follow one another. The
        // loop ends only when the step count advances; at a time scale of zero it would spin
        // forever.
        const std::uint64_t target = engine.GetTime().fixedStepCount + static_cast<std::uint64_t>(count);
        while (engine.GetTime().fixedStepCount < target) engine.Frame();
    }
    // Swapping with an empty journal hands over the entries and clears the member in one go, while
    // the recorders' pointer to it stays valid.
    Journal Take() {
        Journal out;
        out.swap(journal);
        return out;
    }
};

TEST_F(TriggerEnterTest, MeetingCallsBothSidesOnceAndNotAgainWhileOverlapping) {
    Ball("a", {0, 0, 0});
    Object* b = Ball("b", {5, 0, 0});
    RunFixedSteps(3);
    EXPECT_EQ(Take(), Journal{});
    // The centres are now 0.8 apart, under the 1.0 at which the balls touch, so this step is the
    // first to see the pair. The 200 steps after it must add nothing.
    b->SetPosition({0.8f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
    RunFixedSteps(200);
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(TriggerEnterTest, MeetingAgainAfterSeparatingFiresAgain) {
    Ball("a", {0, 0, 0});
    Object* b = Ball("b", {0.5f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take().size(), 2u);
    // At 1.2 apart the balls are separate for exactly one step. The journal is not taken until
    // both moves are done, so the final comparison also shows that separating writes no entry.
    b->SetPosition({1.2f, 0, 0});
    RunFixedSteps(1);
    b->SetPosition({0.5f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

TEST_F(TriggerEnterTest, HooksRunInsideTheFixedStepBeforeUpdates) {
    Object* a = Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    bool inFixedStep = false;
    // The flag has to be read inside the hook, because the step is over once RunFixedSteps
    // returns. Since it starts false, the test also fails if the hook never runs.
    a->GetComponent<Recorder>()->onEnter = [&](Object&) { inFixedStep = engine.GetTime().inFixedStep; };
    RunFixedSteps(1);
    EXPECT_TRUE(inFixedStep);
}

// Hooks run in the order the behaviours were added, a before a2, and all of a's come before b's.
// The disabled a3 leaves no entry.
TEST_F(TriggerEnterTest, EveryActiveBehaviourOfTheObjectIsCalledAndDisabledOnesAreNot) {
    Object* a = Ball("a", {0, 0, 0});
    a->AddComponent<Recorder>(&journal, "a2");
    a->AddComponent<Recorder>(&journal, "a3")->SetEnabled(false);
    Ball("b", {0.5f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "a2<-b", "b<-a"}));
}

TEST_F(TriggerEnterTest, TwoVolumesOnOneObjectNeverPair) {
    Object* a = Ball("a", {0, 0, 0});
    a->AddComponent<BoxVolume>();
    RunFixedSteps(5);
    EXPECT_EQ(Take(), Journal{});
    // An empty journal alone could mean that the pair is tracked but its hooks are held back; the
    // count shows it is not tracked at all.
    EXPECT_EQ(engine.GetPhysics().OverlapCount(), 0u);
}

TEST_F(TriggerEnterTest, SphereMeetsBox) {
    Ball("a", {0, 0, 0});
    Object* box = scene.CreateObject("box");
    // The box's centre is 1.2 away, beyond the ball's reach of 0.5, so the pair is found only if
    // the box's extent is taken into account.
    box->SetPosition({1.2f, 0, 0});
    box->AddComponent<BoxVolume>()->size = {2, 2, 2};
    box->AddComponent<Recorder>(&journal, "box");
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-box", "box<-a"}));
}

TEST_F(TriggerEnterTest, NoFixedStepsAtTimeScaleZeroMeansNoHooks) {
    engine.GetTime().timeScale = 0.0f;
    Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    engine.RunFrames(120);
    EXPECT_EQ(engine.GetTime().fixedStepCount, 0u);
    EXPECT_EQ(Take(), Journal{});
    // The scale must be restored before RunFixedSteps, which waits for steps that would otherwise
    // never come. The pair then enters as new, although the balls have overlapped since they were
    // created.
    engine.GetTime().timeScale = 1.0f;
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

// Each way of taking b's volume out: while out, no hooks; back in while still overlapping, the
// pair is new again.
struct Removal {
    std::string name;
    std::function<void(Object& b)> takeOut;
    std::function<void(Object& b)> putBack;
};

// Test names carry the case; gtest would otherwise print the raw bytes.
void PrintTo(const Removal& c, std::ostream* os) { *os << c.name; }

// The base fixture already derives from testing::Test, so only the parameter interface is added
// here; TestWithParam would bring in a second Test base.
class TriggerRemovalTest : public TriggerEnterTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, IgnoredWhileOutAndEntersAgainWhenBack) {
    Ball("a", {0, 0, 0});
    Object* b = Ball("b", {0.5f, 0, 0});
    RunFixedSteps(1);
    ASSERT_EQ(Take().size(), 2u);
    GetParam().takeOut(*b);
    RunFixedSteps(5);
    EXPECT_EQ(engine.GetPhysics().OverlapCount(), 0u);
    GetParam().putBack(*b);
    RunFixedSteps(5);
    // The journal was last taken before takeOut, so this comparison covers both phases: a hook
    // called while b was out would show up as an extra entry.
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

// Creates the parent on the first call and finds the same one on the next, so putBack reactivates
// exactly the object that takeOut deactivated.
Object* Holder(Object& b) {
    if (Object* parent = b.Parent()) return parent;
    Object* holder = b.GetScene().CreateObject("holder");
    b.SetParent(holder);
    return holder;
}

// The names at the front of the rows become test names, so they must be unique and free of spaces.
// In the last row a fresh volume with default settings replaces the destroyed one, and it still
// has to reach a from 0.5 away.
INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerRemovalTest,
    ::testing::Values(
        Removal{"ObjectInactive", [](Object& b) { b.SetActive(false); }, [](Object& b) { b.SetActive(true); }},
        Removal{"ParentInactive", [](Object& b) { Holder(b)->SetActive(false); },
                [](Object& b) { Holder(b)->SetActive(true); }},
        Removal{"VolumeDisabled", [](Object& b) { b.GetComponent<SphereVolume>()->enabled = false; },
                [](Object& b) { b.GetComponent<SphereVolume>()->enabled = true; }},
        Removal{"VolumeDestroyedThenNewOne", [](Object& b) { b.GetScene().Destroy(b.GetComponent<SphereVolume>()); },
                [](Object& b) { b.AddComponent<SphereVolume>(); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(TriggerEnterTest, VolumeOfObjectCreatedInactiveJoinsWhenActivated) {
    Ball("a", {0, 0, 0});
    Object* b = scene.CreateDetached("b");
    b->AddComponent<SphereVolume>();
    b->AddComponent<Recorder>(&journal, "b");
    // Deactivated before Publish, so the volume is never part of the scene in an active state.
    // Activation alone must bring it in, with no component added afterwards.
    b->SetActive(false);
    scene.Publish(b);
    RunFixedSteps(3);
    EXPECT_EQ(Take(), Journal{});
    b->SetActive(true);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

TEST_F(TriggerEnterTest, HookDestroyingTheOtherObjectSkipsItsSide) {
    Object* a = Ball("a", {0, 0, 0});
    Object* b = Ball("b", {0.5f, 0, 0});
    a->AddComponent<Recorder>(&journal, "a2");
    // GetComponent returns the first recorder, so b is destroyed before a2's turn comes. That is
    // how the test can tell whether the remaining hooks on a's own side are dropped as well as
    // those on b's.
    a->GetComponent<Recorder>()->onEnter = [&](Object& other) { scene.Destroy(&other); };
    Ref<Object> bRef(b);
    RunFixedSteps(1);
    // a's second behaviour is also skipped: the pair no longer exists once b is going away.
    EXPECT_EQ(Take(), (Journal{"a<-b"}));
    engine.Frame();
    EXPECT_FALSE(bRef);
    RunFixedSteps(3);
    EXPECT_EQ(Take(), Journal{});
}

TEST_F(TriggerEnterTest, HookDestroyingItsOwnObjectSkipsTheOtherSide) {
    Object* a = Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    // The reverse of the case above: the object whose hook is running goes away, and b, though
    // still alive, is not told about it.
    a->GetComponent<Recorder>()->onEnter = [&](Object&) { scene.Destroy(a); };
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b"}));
}

TEST_F(TriggerEnterTest, HookDeactivatingTheOtherObjectSkipsItsSideAndItEntersAgainLater) {
    Object* a = Ball("a", {0, 0, 0});
    Object* b = Ball("b", {0.5f, 0, 0});
    bool once = true;
    a->GetComponent<Recorder>()->onEnter = [&](Object& other) {
        // Only the first meeting deactivates b. Without the guard the second meeting would lose
        // b's side again and the last comparison would fail.
        if (once) other.SetActive(false);
        once = false;
    };
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b"}));
    // Gives physics a step in which b is inactive, so that b's return counts as a new meeting.
    RunFixedSteps(1);
    b->SetActive(true);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

TEST_F(TriggerEnterTest, DestroyingOneOfManyPairsInAHookLeavesTheOthersDispatched) {
    // a meets b and c in the same step; a's hook destroys whatever it meets.
    Object* a = Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    Ball("c", {-0.5f, 0, 0});
    a->GetComponent<Recorder>()->onEnter = [&](Object& other) { scene.Destroy(&other); };
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "a<-c"}));
    RunFixedSteps(2);
    // Only a is left: both b and c were destroyed from within the dispatch that was still going
    // through a's pairs.
    EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(TriggerEnterTest, VolumeAddedByAHookPairsFromTheNextStep) {
    Object* a = Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    a->GetComponent<Recorder>()->onEnter = [&](Object&) {
        // The hook runs again when a meets c, and the name check stops it from creating another c
        // then. The first step reports only a and b; in the second, c is 0.2 from a and 0.3 from b
        // and so meets both, while the old pair stays silent.
        if (!scene.FindByName("c")) Ball("c", {0.2f, 0, 0});
    };
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-c", "c<-a", "b<-c", "c<-b"}));
}

TEST_F(TriggerEnterTest, ClonedObjectGetsItsOwnVolumeWithTheSameSettings) {
    Ball("a", {0, 0, 0});
    Object* b = Ball("b", {5, 0, 0}, 1.5f);
    RunFixedSteps(1);
    EXPECT_EQ(Take(), Journal{});
    Object* copy = scene.Clone(*b);
    copy->name = "copy";
    // The copy needs its own label, or its entries could not be told from those of b. Its recorder
    // writes to the same journal as the original's.
    copy->GetComponent<Recorder>()->label = "copy";
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"b<-copy", "copy<-b"}));
    // Only the copied radius of 1.5, not the default 0.5, reaches a from here.
    copy->SetPosition({1.9f, 0, 0});
    RunFixedSteps(1);
    EXPECT_EQ(Take(), (Journal{"a<-copy", "copy<-a"}));
}

TEST_F(TriggerEnterTest, NegativeRadiusWarnsOnceAndActsOnItsMagnitude) {
    LogCapture log;
    Ball("a", {0, 0, 0});
    // At 0.9 apart the balls meet only if the radius counts as 0.5, giving a reach of 1.0. Taken
    // as zero it would leave a reach of 0.5 and no pair.
    Ball("b", {0.9f, 0, 0}, -0.5f);
    RunFixedSteps(10);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "negative radius"), 1);
}

TEST_F(TriggerEnterTest, VolumeOnNonFiniteTransformIsSkippedAndOthersStillPair) {
    Ball("a", {0, 0, 0});
    Ball("b", {0.5f, 0, 0});
    Ball("lost", {std::nanf(""), 0, 0});
    Ball("far", {std::numeric_limits<float>::infinity(), 0, 0});
    RunFixedSteps(2);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
}

// The broad phase may only prune: the overlapping set must equal a test of every pair.
TEST_F(TriggerEnterTest, FiveHundredVolumesFindTheSamePairsAsTestingEveryPair) {
    // A fixed seed repeats the same scene on every run of a build. Distribution results may differ
    // between standard libraries, so the checks below rely on no exact pair count.
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> place(-40.0f, 40.0f);
    std::uniform_real_distribution<float> size(0.3f, 3.0f);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    std::vector<TriggerVolume*> volumes;
    for (int i = 0; i < 500; ++i) {
        Object* o = scene.CreateObject("v" + std::to_string(i));
        // Height is squeezed to a tenth, between -4 and 4, which crowds the volumes enough to give
        // many overlaps. Braced lists are evaluated left to right, so the order of the random
        // draws is fixed.
        o->SetPosition({place(rng), place(rng) * 0.1f, place(rng)});
        o->SetEulerAngles({angle(rng), angle(rng), angle(rng)});
        // Alternating the two shapes produces sphere-sphere, box-box and sphere-box pairs.
        if (i % 2) {
            volumes.push_back(o->AddComponent<SphereVolume>());
            static_cast<SphereVolume*>(volumes.back())->radius = size(rng);
        } else {
            volumes.push_back(o->AddComponent<BoxVolume>());
            static_cast<BoxVolume*>(volumes.back())->size = {size(rng), size(rng), size(rng)};
        }
    }
    RunFixedSteps(1);
    std::size_t expected = 0;
    for (std::size_t i = 0; i < volumes.size(); ++i)
        for (std::size_t j = i + 1; j < volumes.size(); ++j) {
            bool overlap = Intersection::Overlaps(volumes[i]->GetWorldShape(), volumes[j]->GetWorldShape());
            expected += overlap;
            ASSERT_EQ(engine.GetPhysics().IsOverlapping(*volumes[i], *volumes[j]), overlap) << i << " " << j;
        }
    // Guards against an empty success: with hardly any overlaps, the comparison of all 124,750
    // pairs would prove little.
    EXPECT_GT(expected, 100u);
    // The loop asks only about known pairs; the total also catches entries that are counted twice
    // or left over.
    EXPECT_EQ(engine.GetPhysics().OverlapCount(), expected);
}

// Layers: a pair is tracked unless either side ignores the other's layer.
struct LayerCase {
    const char* name;
    int layerA;
    // Layers that a's volume ignores. One side's list is enough to keep the pair apart.
    std::vector<int> ignoresA;
    int layerB;
    std::vector<int> ignoresB;
    bool meet;
};

class TriggerLayerTest : public TriggerEnterTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(TriggerLayerTest, PairsUnlessEitherSideIgnoresTheOthersLayer) {
    const LayerCase& c = GetParam();
    auto* a = Ball("a", {0, 0, 0})->GetComponent<SphereVolume>();
    auto* b = Ball("b", {0.5f, 0, 0})->GetComponent<SphereVolume>();
    // Layers are set after the volume joined the scene but before the first step, so the step has
    // to use the values current at that time.
    a->layer = c.layerA;
    a->ignores = c.ignoresA;
    b->layer = c.layerB;
    b->ignores = c.ignoresB;
    RunFixedSteps(2);
    const Journal expected = c.meet ? Journal{"a<-b", "b<-a"} : Journal{};
    EXPECT_EQ(Take(), expected);
    EXPECT_EQ(engine.GetPhysics().IsOverlapping(*a, *b), c.meet);
}

// Valid layers run from 0 to 31. Layer 40 therefore acts as 0, which b ignores, so that pair does
// not meet; -1 and 32 in an ignore list have no effect, so that pair does.
INSTANTIATE_TEST_SUITE_P(Layers, TriggerLayerTest,
                         ::testing::Values(LayerCase{"default layers meet", 0, {}, 0, {}, true},
                                           LayerCase{"one layer ignoring itself", 1, {1}, 1, {1}, false},
                                           LayerCase{"one side ignores the other", 1, {2}, 2, {}, false},
                                           LayerCase{"the other side ignores", 2, {}, 1, {2}, false},
                                           LayerCase{"ignoring an unrelated layer", 1, {3}, 2, {0}, true},
                                           LayerCase{"layers 0 and 31", 0, {}, 31, {30}, true},
                                           LayerCase{"a layer out of range is layer 0", 40, {}, 0, {0}, false},
                                           LayerCase{
                                               "an ignored layer out of range is left out", 1, {-1, 32}, 1, {}, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "layers 0 and 31" becomes "layers_0_and_31". The cast is needed
                             // because isalnum is undefined for negative char values.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TEST_F(TriggerEnterTest, ABadLayerWarnsOnceAndTheVolumeGoesOn) {
    LogCapture log;
    Ball("a", {0, 0, 0})->GetComponent<SphereVolume>()->layer = 99;
    Ball("b", {0.5f, 0, 0});
    RunFixedSteps(3);
    EXPECT_EQ(Take(), (Journal{"a<-b", "b<-a"}));
    // The count without a text covers all warnings, so three steps may produce this one and no
    // other. The pair still meets, with the bad layer treated as the default.
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "layer 99"), 1) << log.All();
}

// Many volumes over several layers, some ignoring others: the tracked set is exactly the pairs
// that overlap and that neither side ignores.
TEST_F(TriggerEnterTest, VolumesOnManyLayersTrackExactlyThePairsThatMeet) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-12.0f, 12.0f);
    std::uniform_int_distribution<int> pickLayer(0, 3);
    std::vector<SphereVolume*> volumes;
    for (int i = 0; i < 400; ++i) {
        Object* o = scene.CreateObject("v" + std::to_string(i));
        o->SetPosition({place(rng), 0.0f, place(rng)});
        auto* v = o->AddComponent<SphereVolume>();
        v->radius = 1.0f;
        v->layer = pickLayer(rng);
        if (v->layer == 1) v->ignores = {1};     // a heap of hulls that never act on each other
        if (v->layer == 2) v->ignores = {2, 3};  // shells: neither each other nor layer 3
        volumes.push_back(v);
    }
    RunFixedSteps(1);
    std::size_t expected = 0;
    const auto ignores = [](const SphereVolume& v, int layer) {
        return std::find(v.ignores.begin(), v.ignores.end(), layer) != v.ignores.end();
    };
    for (std::size_t i = 0; i < volumes.size(); ++i)
        for (std::size_t j = i + 1; j < volumes.size(); ++j) {
            const SphereVolume& a = *volumes[i];
            const SphereVolume& b = *volumes[j];
            // Both directions must be asked because ignoring can be one-sided: layer 2 ignores 3,
            // but layer 3 has an empty list. Checking only a's list would make the answer depend
            // on which volume was created first.
            bool meet = Intersection::Overlaps(a.GetWorldShape(), b.GetWorldShape()) && !ignores(a, b.layer) &&
                        !ignores(b, a.layer);
            expected += meet;
            ASSERT_EQ(engine.GetPhysics().IsOverlapping(a, b), meet) << i << " " << j;
        }
    EXPECT_GT(expected, 100u);
    EXPECT_EQ(engine.GetPhysics().OverlapCount(), expected);
}

}  // namespace
