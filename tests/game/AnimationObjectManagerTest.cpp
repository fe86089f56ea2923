/*
 * Pins down the frame-by-frame course of the shrink and growth animations on scene objects, run on
 * an engine whose clock advances only through RunFrames. A shrink swells the object by a tenth,
 * takes it to zero, runs the completion and then deactivates it; a growth activates it, starts
 * from zero, overshoots by a tenth and settles. With the on-parent flag the active, non-zero
 * direct children are animated instead, and the first of them carries the completion. Starting an
 * animation replaces the tweens already on the object, and a killed or orphaned animation does not
 * complete.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "game/opponents/AnimationObjectManager.h"

using namespace game;

using Anim::AnimationObjectManager;
using engine::Object;
using engine::Tween;

namespace {

// 60 frames a second on the virtual clock. A shrink of 0.4 s swells for 12 frames and shrinks for
// 24 more; a growth of 0.3 s takes 18 frames a stage.
constexpr float SHRINK = 0.4f;
constexpr int SHRINK_SWELL_FRAMES = 12;
// The swell takes half the given duration and the shrink the whole of it, 0.2 + 0.4 = 0.6 s, which
// makes 36 frames.
constexpr int SHRINK_FRAMES = 36;
constexpr float GROW = 0.3f;
constexpr int GROW_STAGE_FRAMES = 18;

const glm::vec3 ZERO(0.0f);

// The overshoot size, n + a tenth of n (n × 1.1 differs in the last bit for some sizes).
glm::vec3 Swollen(const glm::vec3& n) { return n + 0.1f * n; }

class ScaleAnimationTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Refers into the engine above and must stay declared after it, since members are initialised
    // in order of declaration.
    engine::Scene& scene = engine.GetScene();
    int completions = 0;

    // The action holds a pointer to the fixture, so each call counts in the completions of the
    // running test.
    AnimationObjectManager::Action Counter() {
        return [this] { ++completions; };
    }
    Object* Make(const char* name, const glm::vec3& scale, Object* parent = nullptr) {
        Object* o = scene.CreateObject(name, parent);
        o->SetLocalScale(scale);
        return o;
    }
};

TEST_F(ScaleAnimationTest, ShrinkOfZeroScaleObjectDoesNothing) {
    Object* box = Make("Box", ZERO);
    AnimationObjectManager::Shrinked(box, SHRINK, false, Counter());
    // No tween is even started, which is why the object stays active and the caller gets no
    // completion, not even an immediate one.
    EXPECT_EQ(Tween::CountTarget(box), 0);
    engine.RunFrames(SHRINK_FRAMES * 2);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(completions, 0);
}

TEST_F(ScaleAnimationTest, ShrinkSwellsByATenthThenEndsAtZeroInactiveAfterOneAndAHalfDurations) {
    Object* box = Make("Box", {2.0f, 1.0f, 3.0f});
    bool activeDuringCompletion = false;
    // The lambda reads the object's state at the moment of completion; afterwards it is inactive
    // either way and the order could no longer be told.
    AnimationObjectManager::Shrinked(box, SHRINK, false, [&] {
        ++completions;
        activeDuringCompletion = box->ActiveSelf();
    });
    engine.RunFrames(SHRINK_SWELL_FRAMES);
    // The peak is exact, (2.2, 1.1, 3.3), so each axis grows in proportion to its own size.
    EXPECT_EQ(box->LocalScale(), Swollen({2.0f, 1.0f, 3.0f}));
    // 36 - 12 - 1 = 23 frames, which stops at frame 35, one short of the end, so that the next
    // single frame must bring zero scale, completion and deactivation together.
    engine.RunFrames(SHRINK_FRAMES - SHRINK_SWELL_FRAMES - 1);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(completions, 0);
    EXPECT_GT(box->LocalScale().x, 0.0f);
    engine.RunFrames(1);
    EXPECT_EQ(box->LocalScale(), ZERO);
    EXPECT_FALSE(box->ActiveSelf());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(activeDuringCompletion) << "the completion runs before the object is deactivated";
}

TEST_F(ScaleAnimationTest, ShrinkKillsTweensAlreadyRunningOnTheObject) {
    Object* box = Make("Box", glm::vec3(1.0f));
    bool moveDone = false;
    // Would end at frame 60, within the 72 frames run below, so its flag and the position show
    // that it was killed and not merely unfinished. No frame runs before the shrink, so the box is
    // still at the origin.
    Tween::LocalMove(box, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { moveDone = true; });
    AnimationObjectManager::Shrinked(box, SHRINK, false);
    engine.RunFrames(SHRINK_FRAMES * 2);
    EXPECT_EQ(box->LocalPosition(), ZERO);
    EXPECT_FALSE(moveDone);
    EXPECT_FALSE(box->ActiveSelf());
}

// Children that are inactive or at zero scale, the parent itself and grandchildren are not animated.
TEST_F(ScaleAnimationTest, OnParentShrinkAnimatesActiveNonZeroDirectChildrenOnly) {
    Object* parent = Make("Parent", glm::vec3(1.0f));
    Object* first = Make("First", glm::vec3(1.0f), parent);
    Object* flat = Make("Flat", ZERO, parent);
    Object* hidden = Make("Hidden", glm::vec3(1.0f), parent);
    hidden->SetActive(false);
    Object* last = Make("Last", glm::vec3(2.0f), parent);
    Object* grandchild = Make("Grandchild", glm::vec3(1.0f), last);

    // Done on the parent, this starts one tween on each eligible child and none on the parent,
    // whose scale therefore stays 1 even though it is deactivated at the end.
    AnimationObjectManager::Shrinked(parent, SHRINK, true, Counter());
    EXPECT_EQ(Tween::CountTarget(first), 1);
    EXPECT_EQ(Tween::CountTarget(last), 1);
    // Counts cannot be negative, so a sum of zero means that none of the four has a tween.
    EXPECT_EQ(Tween::CountTarget(flat) + Tween::CountTarget(hidden) + Tween::CountTarget(parent) +
                  Tween::CountTarget(grandchild),
              0);
    engine.RunFrames(SHRINK_FRAMES);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(last->ActiveSelf());
    EXPECT_FALSE(parent->ActiveSelf());
    EXPECT_TRUE(flat->ActiveSelf());
    EXPECT_EQ(parent->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(grandchild->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(completions, 1) << "only the first animated child carries the completion";
}

// The second child is restarted on a longer shrink of its own: the parent goes as soon as the first
// child's shrink ends, with the other child still visible.
TEST_F(ScaleAnimationTest, OnParentShrinkDeactivatesParentAtTheFirstChildsEnd) {
    Object* parent = Make("Parent", glm::vec3(1.0f));
    Object* quick = Make("Quick", glm::vec3(1.0f), parent);
    Object* slow = Make("Slow", glm::vec3(1.0f), parent);
    AnimationObjectManager::Shrinked(parent, SHRINK, true, Counter());
    // Replaces the tween the parent's shrink gave this child. The new one lasts 1.5 * 1.6 = 2.4 s,
    // 144 frames, so at frame 36 it is still swelling.
    AnimationObjectManager::Shrinked(slow, SHRINK * 4.0f, false);

    engine.RunFrames(SHRINK_FRAMES - 1);
    EXPECT_TRUE(parent->ActiveSelf());
    engine.RunFrames(1);
    EXPECT_FALSE(parent->ActiveSelf());
    EXPECT_FALSE(quick->ActiveSelf());
    EXPECT_EQ(completions, 1);
    // ActiveSelf is the child's own flag, so it stays true under the deactivated parent.
    EXPECT_TRUE(slow->ActiveSelf());
    EXPECT_GT(slow->LocalScale().x, 0.0f);
}

// The completion and the parent's deactivation hang on an animated child. With no such child
// neither happens, so a caller must not wait for the completion.
TEST_F(ScaleAnimationTest, OnParentShrinkWithNothingToAnimateNeverCompletes) {
    Object* parent = Make("Parent", glm::vec3(1.0f));
    Make("Flat", ZERO, parent);
    Make("Hidden", glm::vec3(1.0f), parent)->SetActive(false);
    AnimationObjectManager::Shrinked(parent, SHRINK, true, Counter());
    engine.RunFrames(SHRINK_FRAMES * 2);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(parent->ActiveSelf());
}

TEST_F(ScaleAnimationTest, GrowthSnapsToZeroThenOvershootsAndSettlesAfterTwoDurations) {
    Object* box = Make("Box", glm::vec3(1.0f));
    box->SetActive(false);
    const glm::vec3 target(2.0f, 4.0f, 1.0f);
    // Activation and the drop to zero take effect within the call, before any frame, so the object
    // is not seen at its old size.
    AnimationObjectManager::Growth(box, target, GROW, false, Counter());
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(box->LocalScale(), ZERO);
    engine.RunFrames(GROW_STAGE_FRAMES);
    EXPECT_EQ(box->LocalScale(), Swollen(target));
    // Stops at frame 35 of 36, the last one on which the completion must still be outstanding.
    engine.RunFrames(GROW_STAGE_FRAMES - 1);
    EXPECT_EQ(completions, 0);
    EXPECT_NE(box->LocalScale(), target);
    engine.RunFrames(1);
    EXPECT_EQ(box->LocalScale(), target);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(box->ActiveSelf());
}

struct GrowthCase {
    const char* name;
    glm::vec3 start;
    glm::vec3 target;
    // Also decides which end size is expected: the target after an animation, the untouched start
    // without one.
    bool animates;
};

// Uses WithParamInterface because ScaleAnimationTest already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class GrowthStartTest : public ScaleAnimationTest, public ::testing::WithParamInterface<GrowthCase> {};

// Only zero to zero is skipped; the object is activated in every case.
TEST_P(GrowthStartTest, OnlyZeroToZeroIsSkipped) {
    const GrowthCase& c = GetParam();
    Object* box = Make("Box", c.start);
    box->SetActive(false);
    AnimationObjectManager::Growth(box, c.target, GROW, false, Counter());
    EXPECT_TRUE(box->ActiveSelf());
    // One tween stands for the whole two-stage growth, so the count is 1 and not 2.
    EXPECT_EQ(Tween::CountTarget(box), c.animates ? 1 : 0);
    engine.RunFrames(GROW_STAGE_FRAMES * 2);
    EXPECT_EQ(completions, c.animates ? 1 : 0);
    EXPECT_EQ(box->LocalScale(), c.animates ? c.target : c.start);
}

// Only zero on both sides is left out: a full size may still grow to zero, which ends at scale
// zero but active, and a start that is zero on some axes alone is animated.
INSTANTIATE_TEST_SUITE_P(Table, GrowthStartTest,
                         ::testing::Values(GrowthCase{"ZeroToZero", ZERO, ZERO, false},
                                           GrowthCase{"ZeroToSize", ZERO, glm::vec3(1.5f), true},
                                           GrowthCase{"SizeToZero", glm::vec3(1.0f), ZERO, true},
                                           GrowthCase{"PartlyZero", {0.0f, 1.0f, 0.0f}, glm::vec3(1.0f), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaleAnimationTest, OnParentGrowthRegrowsEachActiveChildToItsOwnSize) {
    Object* parent = Make("Parent", glm::vec3(1.0f));
    Object* first = Make("First", {1.0f, 2.0f, 1.0f}, parent);
    Object* hidden = Make("Hidden", glm::vec3(3.0f), parent);
    hidden->SetActive(false);
    Object* last = Make("Last", glm::vec3(3.0f), parent);
    parent->SetActive(false);

    // The size of 9 is a decoy. Each child's own scale is its target and has to be read before the
    // child is set to zero.
    AnimationObjectManager::Growth(parent, glm::vec3(9.0f), GROW, true, Counter());
    EXPECT_TRUE(parent->ActiveSelf());
    EXPECT_EQ(first->LocalScale(), ZERO);
    EXPECT_EQ(last->LocalScale(), ZERO);
    EXPECT_EQ(hidden->LocalScale(), glm::vec3(3.0f));
    EXPECT_FALSE(hidden->ActiveSelf());
    engine.RunFrames(GROW_STAGE_FRAMES);
    EXPECT_EQ(last->LocalScale(), Swollen(glm::vec3(3.0f)));
    engine.RunFrames(GROW_STAGE_FRAMES);
    EXPECT_EQ(first->LocalScale(), glm::vec3(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(last->LocalScale(), glm::vec3(3.0f));
    EXPECT_EQ(parent->LocalScale(), glm::vec3(1.0f)) << "the size argument is not used on children";
    EXPECT_EQ(completions, 1) << "only the first animated child carries the completion";
}

TEST_F(ScaleAnimationTest, GrowthStopsARunningShrink) {
    Object* box = Make("Box", glm::vec3(1.0f));
    AnimationObjectManager::Shrinked(box, SHRINK, false, Counter());
    // Frame 14, two frames into the actual shrink, so the growth interrupts a box that is already
    // getting smaller.
    engine.RunFrames(SHRINK_SWELL_FRAMES + 2);
    AnimationObjectManager::Growth(box, glm::vec3(1.0f), GROW, false);
    // 72 frames are more than both the rest of the shrink and the 36 frames of the growth, so a
    // surviving shrink would have deactivated the box and run the counter.
    engine.RunFrames(SHRINK_FRAMES * 2);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(box->LocalScale(), glm::vec3(1.0f));
}

TEST_F(ScaleAnimationTest, DestroyedObjectEndsItsAnimationWithoutCompletion) {
    Object* parent = Make("Parent", glm::vec3(1.0f));
    Object* child = Make("Child", glm::vec3(1.0f), parent);
    AnimationObjectManager::Shrinked(parent, SHRINK, true, Counter());
    engine.RunFrames(SHRINK_SWELL_FRAMES + 1);
    // The only animated child, and thus the one that carries both the completion and the parent's
    // deactivation; neither may happen once it is gone.
    scene.Destroy(child);
    engine.RunFrames(SHRINK_FRAMES);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(parent->ActiveSelf());
}

TEST_F(ScaleAnimationTest, MissingObjectIsAWarningNotACrash) {
    // Must be in place before the calls, which log their warnings at once or in the frames that
    // follow.
    engine::LogCapture log;
    AnimationObjectManager::Shrinked(nullptr, SHRINK, true, Counter());
    AnimationObjectManager::Growth(nullptr, glm::vec3(1.0f), GROW, false, Counter());
    engine.RunFrames(SHRINK_FRAMES);
    // One warning for each call, with and without the on-parent flag, and the completion is
    // dropped in both.
    EXPECT_EQ(log.Count(engine::LogLevel::WARNING), 2);
    EXPECT_EQ(completions, 0);
}

}  // namespace
