/*
 * Runs tweens inside a real engine, a fixed number of frames at a time, and checks the values they
 * leave behind. A tween is started through a static call that returns a handle; the engine's tween
 * pass then advances it each frame, writes the value, and runs the completion action after the
 * last write. The tests cover exact landing, delays and time scale, loops, killing, destroyed
 * targets, and the rotation, additive and shaking kinds. Many expectations are frame counts, so
 * they depend on frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Bit-for-bit equality: a landed tween must hold the end value itself, not something near it.
void ExpectSame(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Stricter than comparing rotations: q and -q turn an object the same way but would fail here, so
// the sign has to match too.
void ExpectSame(const glm::quat& a, const glm::quat& b) {
    EXPECT_EQ(a.w, b.w);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public testing::Test {
protected:
    void SetUp() override {
        // Shakes draw from the shared random generator, so seeding here keeps each test
        // independent of the ones run before it.
        Random::Seed(7);
        object = engine.GetScene().CreateObject("target");
        object->SetLocalPosition({1.5f, -2.25f, 3.1f});
        object->SetLocalEulerAngles({10.0f, 20.0f, 5.0f});
        object->SetLocalScale({1.2f, 0.8f, 1.1f});
    }

    void Frames(int n) { engine.RunFrames(n); }

    Engine engine;
    // Owned by the scene; tests may destroy it, after which this pointer must not be used.
    Object* object = nullptr;
};

// ---- every kind lands exactly ------------------------------------------------------------------

struct LandingCase {
    const char* name;
    // Returns the handle so that the test can still set the curve before the first frame runs.
    std::function<Tween(Object*)> start;
    // The same end value assigned directly, on an identical object: what the tween must leave.
    std::function<void(Object*)> assign;
    // A world coordinate under a parent passes the other two through the parent's transform every
    // frame, which rounds them: only the top-level case can be compared bit for bit.
    bool topLevelOnly = false;
};

TEST_F(TweenTest, EveryKindLandsExactlyOnItsEndValue) {
    // A parent that is moved, turned and scaled makes world and local values differ, so a kind
    // that mixes up the two spaces misses its end value.
    Object* parent = engine.GetScene().CreateObject("parent");
    parent->SetLocalPosition({4.0f, 1.0f, -2.0f});
    parent->SetLocalEulerAngles({0.0f, 33.0f, 0.0f});
    parent->SetLocalScale(glm::vec3(1.7f));
    const glm::vec3 to{-3.3f, 7.77f, 0.123f};
    const glm::vec3 euler{15.0f, -12.0f, 0.0f};
    const glm::quat q = MathUtil::EulerToQuat({40.0f, 200.0f, -10.0f});
    const LandingCase cases[] = {
        {"Move", [&](Object* o) { return Tween::Move(o, to, 0.37f); }, [&](Object* o) { o->SetPosition(to); }},
        {"LocalMove", [&](Object* o) { return Tween::LocalMove(o, to, 0.37f); },
         [&](Object* o) { o->SetLocalPosition(to); }},
        {"MoveX", [](Object* o) { return Tween::MoveX(o, 9.1f, 0.37f); },
         [](Object* o) {
             o->SetPosition({9.1f, o->Position().y, o->Position().z});
         },
         true},
        {"MoveY", [](Object* o) { return Tween::MoveY(o, -10.0f, 0.37f); },
         [](Object* o) {
             o->SetPosition({o->Position().x, -10.0f, o->Position().z});
         },
         true},
        {"MoveZ", [](Object* o) { return Tween::MoveZ(o, 0.3f, 0.37f); },
         [](Object* o) {
             o->SetPosition({o->Position().x, o->Position().y, 0.3f});
         },
         true},
        {"LocalMoveX", [](Object* o) { return Tween::LocalMoveX(o, 1.0f / 3.0f, 0.37f); },
         [](Object* o) {
             o->SetLocalPosition({1.0f / 3.0f, o->LocalPosition().y, o->LocalPosition().z});
         }},
        {"LocalMoveY", [](Object* o) { return Tween::LocalMoveY(o, 2.9f, 0.37f); },
         [](Object* o) {
             o->SetLocalPosition({o->LocalPosition().x, 2.9f, o->LocalPosition().z});
         }},
        {"LocalMoveZ", [](Object* o) { return Tween::LocalMoveZ(o, -0.7f, 0.37f); },
         [](Object* o) {
             o->SetLocalPosition({o->LocalPosition().x, o->LocalPosition().y, -0.7f});
         }},
        {"Rotate", [&](Object* o) { return Tween::Rotate(o, euler, 0.37f); },
         [&](Object* o) { o->SetRotation(MathUtil::EulerToQuat(euler)); }},
        {"RotateQuaternion", [&](Object* o) { return Tween::RotateQuaternion(o, q, 0.37f); },
         [&](Object* o) { o->SetRotation(q); }},
        {"LocalRotate", [&](Object* o) { return Tween::LocalRotate(o, euler, 0.37f); },
         [&](Object* o) { o->SetLocalRotation(MathUtil::EulerToQuat(euler)); }},
        {"LocalRotateQuaternion", [&](Object* o) { return Tween::LocalRotateQuaternion(o, q, 0.37f); },
         [&](Object* o) { o->SetLocalRotation(q); }},
        {"Scale", [&](Object* o) { return Tween::Scale(o, to, 0.37f); }, [&](Object* o) { o->SetLocalScale(to); }},
        {"ScaleUniform", [](Object* o) { return Tween::Scale(o, 0.0f, 0.37f); },
         [](Object* o) { o->SetLocalScale(glm::vec3(0.0f)); }},
        {"LookAt",
         [](Object* o) {
             return Tween::LookAt(o, {10.0f, -4.0f, 10.0f}, 0.37f);
         },
         [](Object* o) { o->SetRotation(MathUtil::LookRotation(glm::vec3(10.0f, -4.0f, 10.0f) - o->Position())); }},
    };
    for (const LandingCase& c : cases) {
        // The cast gives both list elements the type Object*, which the deduction of the loop's
        // range needs; a bare nullptr would not compile.
        for (Object* under : {static_cast<Object*>(nullptr), parent}) {
            if (under && c.topLevelOnly) continue;
            SCOPED_TRACE(std::string(c.name) + (under ? " under a parent" : " at the top level"));
            Object* moving = engine.GetScene().CreateObject("moving", under);
            Object* reference = engine.GetScene().CreateObject("reference", under);
            // Both objects start from identical local values, so any difference at the end comes
            // from the tween.
            for (Object* o : {moving, reference}) {
                o->SetLocalPosition({1.5f, -2.25f, 3.1f});
                o->SetLocalEulerAngles({10.0f, 20.0f, 5.0f});
                o->SetLocalScale({1.2f, 0.8f, 1.1f});
            }
            // An overshooting curve: an end value computed through the curve would miss.
            Tween tween = c.start(moving).SetEase(Ease::OUT_ELASTIC);
            Frames(22);  // 0.37 s is due in the 23rd frame
            EXPECT_TRUE(tween.IsPlaying());
            Frames(1);
            EXPECT_FALSE(tween.IsPlaying());
            // The single-axis cases read the other coordinates from the reference itself. These
            // are still its start values, so the tween must have left them unchanged on the moving
            // object as well.
            c.assign(reference);
            // All three parts are compared whatever the kind, so a move that disturbs rotation or
            // scale fails too.
            ExpectSame(moving->LocalPosition(), reference->LocalPosition());
            ExpectSame(moving->LocalRotation(), reference->LocalRotation());
            ExpectSame(moving->LocalScale(), reference->LocalScale());
        }
    }
}

TEST_F(TweenTest, FloatKindsLandExactlyOnTheirEndValue) {
    struct Owner {
        float value = 0.25f;
    } owner;
    // The two functions capture nothing and reach the value through the void pointer, so the owner
    // passed to the tween must be of the type they cast to.
    const FloatAccess access{[](const void* c) { return static_cast<const Owner*>(c)->value; },
                             [](void* c, float v) { static_cast<Owner*>(c)->value = v; }};
    float field = 0.25f;
    float viaFunction = 0.25f;
    // The last argument is the tween's target, which decides when the tween dies; the float itself
    // is held by reference and has to outlive the tween.
    Tween::Field(field, 0.1f, 0.37f, object).SetEase(Ease::IN_OUT_BACK);
    Tween::Float(object, access, &owner, 0.1f, 0.37f).SetEase(Ease::OUT_BOUNCE);
    Tween::To([&] { return viaFunction; }, [&](float v) { viaFunction = v; }, 0.1f, 0.37f, object)
        .SetEase(Ease::IN_EXPO);
    Frames(22);
    // One frame before the end the value must still differ, otherwise the exact checks below could
    // pass on a tween that finished early.
    EXPECT_NE(field, 0.1f);
    Frames(1);
    EXPECT_EQ(field, 0.1f);
    EXPECT_EQ(owner.value, 0.1f);
    EXPECT_EQ(viaFunction, 0.1f);
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

TEST_F(TweenTest, ZeroDurationLandsOnTheNextUpdateEvenWhenPaused) {
    Time::SetTimeScale(0.0f);
    Tween::Move(object, {0.0f, 4.65f, -15.0f}, 0.0f);
    // Game time does not advance at scale zero, so a tween that waited for elapsed time would
    // never land here.
    Frames(1);
    ExpectSame(object->Position(), {0.0f, 4.65f, -15.0f});
}

// ---- time -----------------------------------------------------------------------------------

TEST_F(TweenTest, DefaultCurveIsOutQuad) {
    float eased = 0.0f;
    float linear = 0.0f;
    Tween::Field(eased, 1.0f, 1.0f);
    Tween::Field(linear, 1.0f, 1.0f).SetEase(Ease::LINEAR);
    Frames(30);
    EXPECT_NEAR(linear, 0.5f, 1e-4f);
    EXPECT_NEAR(eased, 0.75f, 1e-4f);  // 1 - (1 - t)^2 at t = 0.5
}

TEST_F(TweenTest, DelayHoldsTheValueAndTakesTheStartWhenItEnds) {
    float value = 0.0f;
    Tween tween = Tween::Field(value, 1.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::LINEAR);
    Frames(15);
    EXPECT_EQ(value, 0.0f);
    value = 0.5f;  // moved by someone else during the delay: the tween starts from here
    // Brings the total to 30 frames, exactly the delay of 0.5 s, so the tween is at progress 0 and
    // shows the value it just picked up.
    Frames(15);
    EXPECT_NEAR(value, 0.5f, 1e-6f);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(30);
    // Half a second into the tween, the value is halfway from the new start of 0.5 to 1.0, which
    // is 0.75. Starting from the original 0 would give 0.5.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
    // The whole run is 0.5 s of delay plus 1 s of tween, 90 frames; this stops at frame 89.
    Frames(29);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(1);
    EXPECT_EQ(value, 1.0f);
    EXPECT_FALSE(tween.IsPlaying());
}

TEST_F(TweenTest, UnscaledRunsWhilePausedAndScaledWaits) {
    Time::SetTimeScale(0.0f);
    float unscaled = 0.0f;
    float scaled = 0.0f;
    Tween fast = Tween::Field(unscaled, 1.0f, 0.5f).SetUnscaled();
    Tween slow = Tween::Field(scaled, 1.0f, 0.5f);
    Frames(15);
    // Half the duration has passed, and the default curve is at 0.75 there, clear of the bound.
    EXPECT_GT(unscaled, 0.5f);
    EXPECT_EQ(scaled, 0.0f);
    Frames(15);
    EXPECT_EQ(unscaled, 1.0f);
    EXPECT_FALSE(fast.IsPlaying());
    Frames(100);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(slow.IsPlaying());
    Time::SetTimeScale(1.0f);
    // The 130 paused frames must not have counted: the scaled tween still needs its full 30.
    Frames(30);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScale) {
    Time::SetTimeScale(0.5f);
    float value = 0.0f;
    Tween tween = Tween::Field(value, 1.0f, 0.5f);
    // At half speed a duration of 0.5 s takes 60 frames, so it is still playing after 59.
    Frames(59);
    EXPECT_TRUE(tween.IsPlaying());
    Frames(1);
    EXPECT_EQ(value, 1.0f);
}

// ---- loops ----------------------------------------------------------------------------------

TEST_F(TweenTest, EndlessYoyoTurnsExactlyAtBothEnds) {
    float value = 0.0f;
    Tween tween = Tween::Field(value, 2.0f, 0.5f).SetEase(Ease::LINEAR).SetLoops(-1, LoopType::YOYO);
    std::vector<float> seen;
    // 240 frames are 4 s, which is eight legs of 30 frames each.
    for (int frame = 1; frame <= 240; ++frame) {
        Frames(1);
        seen.push_back(value);
    }
    for (int leg = 0; leg < 8; ++leg) {
        SCOPED_TRACE("leg " + std::to_string(leg));
        const bool out = leg % 2 == 0;
        // A third of the way into the leg, measured from the end it left.
        EXPECT_NEAR(seen[leg * 30 + 9], out ? 2.0f / 3.0f : 4.0f / 3.0f, 1e-3f);
        // Compared exactly: the turn must write the end value itself and not one computed through
        // the curve.
        EXPECT_EQ(seen[leg * 30 + 29], out ? 2.0f : 0.0f);
    }
    EXPECT_TRUE(tween.IsPlaying());
}

TEST_F(TweenTest, EndlessLoopsKeepTheirPaceAcrossTurns) {
    // 0.24 s legs do not divide into frames: the time past each turn carries into the next leg.
    float yoyo = 0.0f;
    float restart = 0.0f;
    Tween::Field(yoyo, 1.0f, 0.24f).SetEase(Ease::LINEAR).SetLoops(-1, LoopType::YOYO);
    Tween::Field(restart, 1.0f, 0.24f).SetEase(Ease::LINEAR).SetLoops(-1);
    Frames(15);  // 0.25 s: 0.01 s into the second leg
    EXPECT_NEAR(yoyo, 1.0f - 0.01f / 0.24f, 1e-3f);
    EXPECT_NEAR(restart, 0.01f / 0.24f, 1e-3f);
    Frames(85);  // 100/60 s: 6 legs and 0.22667 s
    // Six finished legs take 1.44 s, leaving 0.22667 s of the 1.66667 s. An even number of legs is
    // behind it, so the yoyo is heading outward again and matches the restarting tween.
    EXPECT_NEAR(yoyo, 0.226667f / 0.24f, 2e-3f);
    EXPECT_NEAR(restart, 0.226667f / 0.24f, 2e-3f);
}

TEST_F(TweenTest, RestartLoopsRunTheirCountThenComplete) {
    float value = 0.0f;
    int completions = 0;
    std::vector<int> landings;
    Tween::Field(value, 1.0f, 0.25f).SetEase(Ease::LINEAR).SetLoops(3, LoopType::RESTART).OnComplete([&] {
        ++completions;
    });
    // Runs far past the 45 frames that the three legs take, so a fourth leg or a second completion
    // would show up.
    for (int frame = 1; frame <= 120; ++frame) {
        const float before = value;
        Frames(1);
        // Counts arrivals at 1, not frames spent there: after the last leg the value stays at 1
        // and must not be recorded again.
        if (value == 1.0f && before != 1.0f) landings.push_back(frame);
        if (frame == 16) {
            EXPECT_NEAR(value, 1.0f / 15.0f, 1e-4f);  // jumped back to the start for the second leg
        }
    }
    EXPECT_EQ(landings, (std::vector<int>{15, 30, 45}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(value, 1.0f);
}

TEST_F(TweenTest, YoyoWithAnEvenCountEndsOnTheStart) {
    Tween::Move(object, {0.0f, 0.0f, 0.0f}, 0.2f).SetLoops(2, LoopType::YOYO);
    // Starting a tween does not move the object before the next frame, so this still reads the
    // original position.
    const glm::vec3 start = object->Position();
    // Two legs of 0.2 s each make 24 frames.
    Frames(24);
    ExpectSame(object->Position(), start);
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

// ---- completion -----------------------------------------------------------------------------

TEST_F(TweenTest, CompletionRunsOnceInTheLandingFrameAfterTheEndValue) {
    float value = 0.0f;
    std::vector<std::uint64_t> frames;
    float valueSeen = -1.0f;
    Tween::Field(value, 1.0f, 0.1f).OnComplete([&] {
        frames.push_back(Time::FrameCount());
        valueSeen = value;
    });
    Frames(100);
    // 0.1 s is six frames, and the action must run in that sixth frame, not the one after.
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{6}));
    // The action saw 1.0, so the end value is written before the action is called.
    EXPECT_EQ(valueSeen, 1.0f);
}

TEST_F(TweenTest, TweensStartedFromACompletionRunToTheirEnd) {
    // The hold of a health bar: a fill, then the same value again, then hide the bar.
    float fill = 1.0f;
    bool hidden = false;
    float blink = 0.0f;
    Tween::Field(fill, 0.6f, 0.3f).OnComplete([&] {
        Tween::Scale(object, 2.0f, 0.1f);  // reuses the slot freed by the blink, further on in the pass
        // Start and end are both 0.6, so this tween changes nothing visible and serves as a 0.5 s
        // timer.
        Tween::Field(fill, 0.6f, 0.5f).OnComplete([&] { hidden = true; });
    });
    // Lasts a single frame, so its slot is free long before the fill completes at frame 18.
    Tween::Field(blink, 1.0f, FRAME);
    const glm::vec3 scale = object->LocalScale();
    Frames(18);
    EXPECT_EQ(fill, 0.6f);
    EXPECT_FALSE(hidden);
    EXPECT_EQ(engine.Tweens().PlayingCount(), 2u);
    ExpectSame(object->LocalScale(), scale);  // made during the pass: first moves in the next one
    // The scale tween first advances in frame 19 and needs six frames, so it is one short of its
    // end at frame 23.
    Frames(5);
    EXPECT_NE(object->LocalScale(), glm::vec3(2.0f));
    Frames(1);
    ExpectSame(object->LocalScale(), glm::vec3(2.0f));
    // Reaches frame 48, which is 18 for the fill plus 30 for the timer started in its completion.
    Frames(24);
    EXPECT_TRUE(hidden);
    ExpectSame(object->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

// ---- killing --------------------------------------------------------------------------------

TEST_F(TweenTest, KillTargetStopsEveryTweenOfThatTargetOnly) {
    Object* other = engine.GetScene().CreateObject("other");
    float speed = 15.0f;
    bool completed = false;
    Tween::Move(object, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { completed = true; });
    Tween::Scale(object, 3.0f, 1.0f);
    // The float belongs to no object, so naming object as the target is what lets KillTarget find
    // it. It is still in its delay and must be counted all the same.
    Tween::Field(speed, 5.0f, 1.0f, object).SetDelay(0.5f);
    Tween survivor = Tween::Move(other, {5.0f, 5.0f, 5.0f}, 1.0f);
    Frames(10);
    const glm::vec3 position = object->Position();
    const glm::vec3 scale = object->LocalScale();
    EXPECT_EQ(Tween::CountTarget(object), 3);
    EXPECT_EQ(Tween::KillTarget(object), 3);
    EXPECT_EQ(Tween::CountTarget(object), 0);
    Frames(100);
    ExpectSame(object->Position(), position);  // stopped where they were
    ExpectSame(object->LocalScale(), scale);
    EXPECT_EQ(speed, 15.0f);
    // A kill without the complete flag does not run the completion action.
    EXPECT_FALSE(completed);
    ExpectSame(other->Position(), {5.0f, 5.0f, 5.0f});
    EXPECT_FALSE(survivor.IsPlaying());
}

TEST_F(TweenTest, KillTargetWithCompleteLandsAndRunsTheActions) {
    int completions = 0;
    const glm::vec3 start = object->Position();
    Tween::MoveX(object, 10.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween::Scale(object, 3.0f, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completions; });  // not started yet
    Tween::MoveY(object, 8.0f, 1.0f).SetLoops(4, LoopType::YOYO);                        // four legs end where it began
    Frames(5);
    // The flag brings each tween to its final state at once, including the one whose delay has not
    // run out. All three are counted.
    EXPECT_EQ(Tween::KillTarget(object, true), 3);
    // The looping move has no action, so just the other two add to this.
    EXPECT_EQ(completions, 2);
    // x lands on 10, while y is back at its start because an even number of yoyo legs ends there.
    ExpectSame(object->Position(), {10.0f, start.y, start.z});
    ExpectSame(object->LocalScale(), glm::vec3(3.0f));
}

TEST_F(TweenTest, KillByHandleStopsOneTweenAndStaleHandlesAreInert) {
    float a = 0.0f;
    float b = 0.0f;
    Tween first = Tween::Field(a, 1.0f, 0.1f);
    Frames(6);
    EXPECT_FALSE(first.IsPlaying());
    // The old handle now refers to a slot in use by another tween, so a handle must be able to
    // tell the two apart.
    Tween second = Tween::Field(b, 1.0f, 1.0f);  // takes the freed slot
    first.Kill();
    // Each setter still returns a handle, so the chain can be written without checking; none of
    // the calls may reach second.
    first.SetLoops(-1).SetDelay(3.0f).OnComplete([] { FAIL() << "a stale handle reached a new tween"; });
    EXPECT_TRUE(second.IsPlaying());
    Frames(3);
    const float stopped = b;
    EXPECT_GT(stopped, 0.0f);
    second.Kill();
    EXPECT_FALSE(second.IsPlaying());
    Frames(10);
    EXPECT_EQ(b, stopped);
}

TEST_F(TweenTest, KillingFromInsideTweenCodeIsSafe) {
    Object* other = engine.GetScene().CreateObject("other");
    float self = 0.0f;
    float victim = 0.0f;
    int completions = 0;
    // Declared before the tween is made because the setter below captures it by reference and
    // needs the handle that is assigned afterwards.
    Tween selfKiller;
    // A setter that kills its own tween and another object's tweens still to be visited.
    selfKiller = Tween::To([&] { return self; },
                           [&](float v) {
                               self = v;
                               if (v > 0.2f) {
                                   selfKiller.Kill();
                                   Tween::KillTarget(other);
                               }
                           },
                           1.0f, 1.0f);
    // On the default curve self first passes 0.2 in frame 7, at about 0.22. The victim is stopped
    // at about the same time, which is why both stay far below 0.5.
    Tween::Field(victim, 1.0f, 1.0f, other);
    // A completion that kills its siblings with completion, and one that starts and kills at once.
    Tween::Move(object, {1.0f, 1.0f, 1.0f}, 0.1f).OnComplete([&] {
        ++completions;
        // The move that is completing must not be completed again by this call, while the scale
        // tween below lands on 2 and runs its action.
        Tween::KillTarget(object, true);
        // Killed before its first update, so it must not change the scale left by its sibling.
        Tween::Scale(object, 5.0f, 1.0f).Kill();
    });
    Tween::Scale(object, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    Frames(60);
    EXPECT_GT(self, 0.2f);
    EXPECT_LT(self, 0.5f);
    EXPECT_LT(victim, 0.5f);
    // One from the move landing at frame 6 and one from the scale tween that it completes. A third
    // would mean that an action ran twice.
    EXPECT_EQ(completions, 2);
    ExpectSame(object->LocalScale(), glm::vec3(2.0f));
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

// ---- destroyed targets ----------------------------------------------------------------------

TEST_F(TweenTest, TweensOfADestroyedTargetEndWithoutTouchingIt) {
    struct Probe {
        int writes = 0;
        float value = 0.0f;
    } probe;
    // Writing through a counter reveals a late write even if the value written were unchanged.
    const FloatAccess access{[](const void* c) { return static_cast<const Probe*>(c)->value; },
                             [](void* c, float v) {
                                 auto* p = static_cast<Probe*>(c);
                                 ++p->writes;
                                 p->value = v;
                             }};
    bool completed = false;
    Tween counted = Tween::Float(object, access, &probe, 1.0f, 1.0f).OnComplete([&] { completed = true; });
    Tween moving = Tween::Move(object, {9.0f, 9.0f, 9.0f}, 1.0f).SetLoops(-1);
    Tween shaking = Tween::ShakePosition(object, 2.0f, 1.0f);
    Tween waiting = Tween::Scale(object, 0.0f, 1.0f).SetDelay(5.0f);
    // None of the four tweens can end by itself in these frames; the set includes an endless loop
    // and one still in its delay.
    Frames(5);
    engine.GetScene().Destroy(object);  // lands at the end of this frame
    Frames(1);
    const int writes = probe.writes;
    // Five frames before the call and the one in which the destruction lands: the object is alive
    // during that frame's tween pass, so the sixth write still happens.
    EXPECT_EQ(writes, 6);
    Frames(120);
    EXPECT_EQ(probe.writes, writes);
    EXPECT_FALSE(completed);
    for (const Tween& t : {counted, moving, shaking, waiting}) EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

TEST_F(TweenTest, TweenOnAComponentDiesWithTheComponent) {
    struct Holder : Component {
        float fill = 1.0f;
    };
    auto* holder = object->AddComponent<Holder>();
    // The component is named as the target, so the tween's life is bound to the component and not
    // to the object carrying it.
    Tween tween = Tween::Field(holder->fill, 0.0f, 1.0f, holder);
    Frames(3);
    EXPECT_LT(holder->fill, 1.0f);
    engine.GetScene().Destroy(holder);
    Frames(1);  // the component goes at the end of this frame; the tween notices in the next
    EXPECT_TRUE(tween.IsPlaying());
    Frames(1);
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

TEST_F(TweenTest, MissingObjectIsAWarningAndAnInertHandle) {
    LogCapture log;
    // Setters on an inert handle do nothing, so callers may chain them even when the object is
    // missing.
    Tween tween = Tween::Move(nullptr, {1.0f, 2.0f, 3.0f}, 1.0f).SetDelay(1.0f).OnComplete([] {});
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::WARNING, "missing object"), 1);
    Frames(100);
    EXPECT_EQ(engine.Tweens().PlayingCount(), 0u);
}

// ---- rotation -------------------------------------------------------------------------------

TEST_F(TweenTest, RotationTakesTheShortestWay) {
    struct Case {
        glm::vec3 from;
        glm::vec3 to;
        glm::vec3 halfway;
    };
    // In the last case the short way from 0 to 270 is 90 degrees backwards, so the halfway point
    // is -45, read back as 315 and not 135.
    const Case cases[] = {
        {{0, 0, -50}, {0, 0, 50}, {0, 0, 0}},  // the timing knob's swing passes through upright
        {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},  // across 0, not the long way round through 180
        {{0, 0, 0}, {0, 270, 0}, {0, 315, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from.y << "/" << c.from.z << " to " << c.to.y << "/" << c.to.z);
        object->SetEulerAngles(c.from);
        Tween::Rotate(object, c.to, 1.0f).SetEase(Ease::LINEAR);
        Frames(30);
        glm::vec3 e = object->EulerAngles();
        for (int axis = 0; axis < 3; ++axis) {
            // Angles wrap, so 359.99 and 0 must count as close: the difference of 359.99 is
            // replaced by its complement, 0.01.
            float d = std::fmod(std::abs(e[axis] - c.halfway[axis]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 0.05f) << "axis " << axis;
        }
        // Lets the tween finish; otherwise it would keep turning the object during the next case.
        Frames(30);
    }
}

TEST_F(TweenTest, LookAtTurnsTheForwardAxisToThePoint) {
    object->SetPosition({1.0f, 0.0f, 1.0f});
    Tween::LookAt(object, {11.0f, 0.0f, 11.0f}, 0.75f).SetEase(Ease::LINEAR);
    object->SetPosition({1.0f, 0.0f, -9.0f});  // the goal is fixed when the tween starts
    Frames(45);
    // The direction runs from the second position, (1, 0, -9), to the target, giving (10, 0, 20).
    // Taking it when the tween was created would have given (10, 0, 10).
    ExpectNear(object->Forward(), glm::normalize(glm::vec3(10.0f, 0.0f, 20.0f)));
}

// ---- additive -------------------------------------------------------------------------------

TEST_F(TweenTest, MoveByAddsToOtherMovesOfTheSameObject) {
    object->SetPosition({1.0f, 2.0f, 3.0f});
    Tween::MoveBy(object, {2.0f, 0.0f, 0.0f}, 0.5f);
    Tween::MoveBy(object, {0.5f, 0.0f, -1.0f}, 0.25f).SetEase(Ease::IN_CUBIC);
    Tween::MoveY(object, 5.0f, 0.5f);
    Frames(30);
    // The two additive moves sum to 2.5 on x and -1 on z, giving 3.5 and 2, while MoveY owns y
    // alone. The check is approximate because offsets added frame by frame collect rounding.
    ExpectNear(object->Position(), {3.5f, 5.0f, 2.0f}, 1e-5f);
}

TEST_F(TweenTest, MoveByAloneLandsExactly) {
    object->SetPosition({1.0f, 2.0f, 3.0f});
    Tween::MoveBy(object, {0.1f, -0.7f, 2.2f}, 0.37f).SetEase(Ease::OUT_BACK);
    Frames(23);
    // With no other move mixed in, the result must equal the plain sum of start and offset,
    // rounding included.
    ExpectSame(object->Position(), glm::vec3(1.0f, 2.0f, 3.0f) + glm::vec3(0.1f, -0.7f, 2.2f));
}

// ---- punch and shake ------------------------------------------------------------------------

struct WaveCase {
    const char* name;
    std::function<Tween(Object*)> start;
    std::function<glm::vec3(const Object*)> read;
    // Repeats the duration passed inside start; the two must agree, as the frame count is computed
    // from this one.
    float duration;
};

TEST_F(TweenTest, PunchAndShakeMoveAndReturnExactlyToTheStart) {
    const WaveCase cases[] = {
        {"camera shake", [](Object* o) { return Tween::ShakePosition(o, 0.3f, 0.4f, 10, 90.0f, false, true); },
         [](const Object* o) { return o->LocalPosition(); }, 0.3f},
        {"long shake without fade",
         [](Object* o) { return Tween::ShakePosition(o, 1.0f, 2.0f, 20, 45.0f, false, false); },
         [](const Object* o) { return o->LocalPosition(); }, 1.0f},
        {"cell punch", [](Object* o) { return Tween::PunchScale(o, glm::vec3(0.2f), 0.2f, 10, 1.0f); },
         [](const Object* o) { return o->LocalScale(); }, 0.2f},
        {"long punch",
         [](Object* o) {
             return Tween::PunchScale(o, {0.4f, 0.0f, 0.4f}, 1.0f, 8, 0.5f);
         },
         [](const Object* o) { return o->LocalScale(); }, 1.0f},
    };
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 start = c.read(object);
        Tween tween = c.start(object);
        // Rounds up to whole frames. The small subtraction keeps a product that comes out just
        // above a whole number, such as 18.000001, from adding a frame.
        const int frames = static_cast<int>(std::ceil(c.duration * 60.0f - 1e-3f));
        bool moved = false;
        for (int f = 1; f < frames; ++f) {
            Frames(1);
            // Remembers any movement, since a wave can pass through the start value in a single
            // frame.
            moved = moved || c.read(object) != start;
        }
        EXPECT_TRUE(moved);
        EXPECT_TRUE(tween.IsPlaying());
        Frames(1);
        EXPECT_FALSE(tween.IsPlaying());
        // Exact equality: what was added must be gone completely, or repeated shakes would make
        // the object drift.
        ExpectSame(c.read(object), start);
    }
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthPerAxis) {
    object->SetLocalPosition({2.0f, 3.0f, 4.0f});
    Tween::ShakePosition(object, 1.0f, glm::vec3(0.5f, 0.0f, 0.25f), 10, 90.0f);
    float maxX = 0.0f;
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        const glm::vec3 offset = object->LocalPosition() - glm::vec3(2.0f, 3.0f, 4.0f);
        maxX = std::max(maxX, std::abs(offset.x));
        EXPECT_LE(std::abs(offset.x), 0.5f + 1e-5f);
        // A strength of zero must leave the axis untouched, so this is an exact comparison.
        EXPECT_EQ(offset.y, 0.0f);
        EXPECT_LE(std::abs(offset.z), 0.25f + 1e-5f);
    }
    // Without this the limits above would also hold for a shake that never moves.
    EXPECT_GT(maxX, 0.05f);
}

TEST_F(TweenTest, SnappingShakeVisitsWholeNumbersOnly) {
    object->SetLocalPosition({2.0f, 3.0f, 4.0f});
    Tween::ShakePosition(object, 1.0f, 3.0f, 10, 90.0f, true);
    for (int f = 0; f < 60; ++f) {
        Frames(1);
        const glm::vec3 p = object->LocalPosition();
        // The start position is whole on each axis, so whole offsets keep the result whole. From a
        // fractional start this check would not fit.
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(p[axis], std::round(p[axis]));
    }
    ExpectSame(object->LocalPosition(), {2.0f, 3.0f, 4.0f});
}

TEST_F(TweenTest, ShakeIsReproducibleFromTheSeed) {
    auto run = [&] {
        Random::Seed(42);
        object->SetLocalPosition({0.0f, 0.0f, 0.0f});
        Tween::ShakePosition(object, 0.5f, 1.0f);
        std::vector<glm::vec3> path;
        // 30 frames cover the full 0.5 s, so no shake is left over to disturb the next run.
        for (int f = 0; f < 30; ++f) {
            Frames(1);
            path.push_back(object->LocalPosition());
        }
        return path;
    };
    // Compares the paths bit for bit. Each run resets both the seed and the position, so nothing
    // else may influence the shake.
    EXPECT_EQ(run(), run());
}

// ---- generic kinds as other modules use them ---------------------------------------------------

TEST_F(TweenTest, VectorKindThroughAccessorsDiesWithItsTarget) {
    struct Rect : Component {
        glm::vec3 anchored{0.0f};
    };
    auto* rect = object->AddComponent<Rect>();
    const VectorAccess anchored{[](const void* c) { return static_cast<const Rect*>(c)->anchored; },
                                [](void* c, const glm::vec3& v) { static_cast<Rect*>(c)->anchored = v; }};
    // rect is passed twice for different reasons: first as the target that the tween belongs to,
    // then as the pointer handed to the accessors.
    Tween::Vector(rect, anchored, rect, {100.0f, -50.0f, 0.0f}, 0.2f);
    Frames(12);
    ExpectSame(rect->anchored, {100.0f, -50.0f, 0.0f});
    Tween::Vector(rect, anchored, rect, {0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_EQ(Tween::CountTarget(rect), 1);
    EXPECT_EQ(Tween::CountTarget(object), 0);  // a component's tweens are not its object's
    EXPECT_EQ(Tween::KillTarget(rect), 1);
}

}  // namespace
