/*
 * Runs coroutine routines frame by frame and checks in which frame each kind of wait resumes and
 * what ends a routine early. A component offers small coroutines that append a word to its log as
 * they pass their waits; a test starts some of them, runs a known number of frames and then reads
 * or counts the words. The engines run on virtual clocks, so the expected frame numbers follow
 * from arithmetic and not from the speed of the machine. Other tests end routines through their
 * handle, their owner or a parent routine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/time/Clock.h"

using namespace engine;

namespace {

// The coroutines are members and reach the log through this, so the component must still exist
// whenever one of them resumes.
class Host : public Behaviour {
    SALVO_COMPONENT(Host)
public:
    Host() = default;
    std::vector<std::string> log;
    int nestedCleanups = 0;

    Routine Steps() {
        log.push_back("start");
        co_await WaitFrame{};
        log.push_back("frame");
        // A wait of zero still suspends, so "zero" lands one frame after "frame" and not in the
        // same one.
        co_await WaitSeconds{0};
        log.push_back("zero");
    }
    Routine GameSeconds(double s) {
        co_await WaitSeconds{s};
        log.push_back("game");
    }
    Routine RealSeconds(double s) {
        co_await WaitRealSeconds{s};
        log.push_back("real");
    }
    Routine FixedSteps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitFixedStep{};
            log.push_back("fixed");
        }
    }
    Routine NextFrameFixedSteps(int n) {
        for (int i = 0; i < n; ++i) {
            co_await WaitNextFrameFixedStep{};
            log.push_back("next-frame-fixed");
        }
    }
    Routine Forever() {
        for (;;) {
            co_await WaitFrame{};
            log.push_back("tick");
        }
    }
    // As a local of a coroutine it is destroyed when the body ends and also when a suspended frame
    // is destroyed, so the counter shows that a frame was freed even if its last line never ran.
    struct Cleanup {
        int* counter;
        ~Cleanup() { ++*counter; }
    };
    Routine Child() {
        Cleanup c{&nestedCleanups};
        log.push_back("child-in");
        co_await WaitSeconds{10};
        log.push_back("child-out");
    }
    Routine Parent() {
        log.push_back("parent-in");
        co_await Child();
        log.push_back("parent-out");
    }
    Routine ShortChild() {
        co_await WaitFrame{};
        log.push_back("short-child");
    }
    Routine ParentOfShort() {
        co_await ShortChild();
        log.push_back("after-short");
    }
    Routine Until(bool* flag) {
        // Only the pointer is captured, so the caller's flag must stay alive for as long as the
        // condition may be tested.
        co_await WaitUntil{[flag] { return *flag; }};
        log.push_back("until");
    }
    Routine WaitOn(RoutineHandle other) {
        co_await WaitRoutine{other};
        log.push_back("joined");
    }
    Routine WaitOp(std::shared_ptr<AsyncOperation> op) {
        co_await WaitFor{op};
        log.push_back("op");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;  // virtual clock, exactly 1/60 s per frame
    // Members are initialised in the order they are declared: the engine must come before the
    // object, and the object before the host.
    Object* object = engine.GetScene().CreateObject("host");
    Host* host = object->AddComponent<Host>();
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(host->log.begin(), host->log.end(), entry));
    }
};

TEST_F(RoutineTest, FirstSegmentRunsInsideTheStartCallAndZeroSecondsIsNextFrame) {
    host->StartRoutine(host->Steps());
    EXPECT_EQ(host->log, (std::vector<std::string>{"start"}));
    engine.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"start", "frame"}));
    engine.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"start", "frame", "zero"}));
}

TEST_F(RoutineTest, GameSecondsResumeOnTheExactFrame) {
    host->StartRoutine(host->GameSeconds(1.0));
    // 59 frames make 59/60 s, just short of the second.
    engine.RunFrames(59);
    EXPECT_EQ(Count("game"), 0);
    engine.Frame();
    EXPECT_EQ(Count("game"), 1) << "1 s at 60 frames per second is due at frame 60";
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameSecondsAndFixedStepsButNotRealSeconds) {
    Time::SetTimeScale(0.0f);
    host->StartRoutine(host->GameSeconds(0.5));
    host->StartRoutine(host->RealSeconds(0.5));
    host->StartRoutine(host->FixedSteps(1));
    // 120 frames are 2 s of real time, well past the 0.5 s that the real-time wait needs.
    engine.RunFrames(120);
    EXPECT_EQ(Count("game"), 0);
    EXPECT_EQ(Count("fixed"), 0);
    EXPECT_EQ(Count("real"), 1);
    Time::SetTimeScale(1.0f);
    // 0.5 s of game time takes 30 frames at 1/60 s, and one more is left to spare. The frozen
    // frames have not counted towards the wait.
    engine.RunFrames(31);
    EXPECT_EQ(Count("game"), 1);
    EXPECT_EQ(Count("fixed"), 1);
}

TEST_F(RoutineTest, FixedStepWaitsResumeOncePerFixedStep) {
    // Asks for far more steps than will run, so the count is limited by the engine and not by the
    // loop.
    host->StartRoutine(host->FixedSteps(1000));
    engine.RunFrames(60);  // one second of game time holds 50 fixed steps of 0.02 s
    EXPECT_EQ(Count("fixed"), 50);
}

// A frame of 0.1 s runs five fixed steps of 0.02 s: a fixed-step wait resumes in each of them, one that
// asks for a later frame once a frame; in frames shorter than a step both resume in the same frames.
TEST(RoutineFixedStepTest, NextFrameFixedStepResumesOnceInAFrameThatCatchesUp) {
    struct Case {
        double frameSeconds;
        int frames, fixed, nextFrameFixed;
    };
    // Four frames of 0.1 s hold 0.4 / 0.02 = 20 steps but allow only 4 resumes of the next-frame
    // wait. Sixty frames of 1/60 s hold 50 steps, at most one to a frame, so both waits reach 50.
    for (const Case& c : {Case{0.1, 1, 5, 1}, Case{0.1, 4, 20, 4}, Case{1.0 / 60.0, 60, 50, 50}}) {
        Engine engine(std::make_unique<VirtualClock>(c.frameSeconds));
        Host* host = engine.GetScene().CreateObject("host")->AddComponent<Host>();
        host->StartRoutine(host->FixedSteps(1000));
        host->StartRoutine(host->NextFrameFixedSteps(1000));
        std::vector<int> fixedAt, nextFrameAt;  // the fixed step count each frame ends with
        for (int frame = 0; frame < c.frames; ++frame) {
            engine.Frame();
            fixedAt.push_back(static_cast<int>(std::count(host->log.begin(), host->log.end(), "fixed")));
            nextFrameAt.push_back(static_cast<int>(std::count(host->log.begin(), host->log.end(), "next-frame-fixed")));
        }
        EXPECT_EQ(fixedAt.back(), c.fixed) << c.frameSeconds;
        EXPECT_EQ(nextFrameAt.back(), c.nextFrameFixed) << c.frameSeconds;
        if (c.frameSeconds < 0.02) {
            // The running counts are compared frame by frame, as equal totals alone would not show
            // that both resumed in the same frames.
            EXPECT_EQ(fixedAt, nextFrameAt) << "short frames: the same frames as WaitFixedStep";
        }
    }
}

TEST_F(RoutineTest, StopByHandleEndsTheRoutine) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    engine.RunFrames(3);
    EXPECT_TRUE(h.IsRunning());
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    engine.RunFrames(3);
    // The start call reaches the first wait without logging, so the three frames before the stop
    // give three ticks and the three after it none.
    EXPECT_EQ(Count("tick"), 3);
}

TEST_F(RoutineTest, OwnerDestroyAndDeactivationEndRoutines) {
    RoutineHandle h = host->StartRoutine(host->Forever());
    object->SetActive(false);
    // Checked without running a frame: deactivation ends the routine within the call.
    EXPECT_FALSE(h.IsRunning());
    object->SetActive(true);
    RoutineHandle h2 = host->StartRoutine(host->Forever());
    engine.Frame();
    engine.GetScene().Destroy(object);
    // Destruction is given a frame to take effect before the handle is checked.
    engine.Frame();
    EXPECT_FALSE(h2.IsRunning());
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingAParentEndsRoutinesOfChildren) {
    Object* child = engine.GetScene().CreateObject("child", object);
    Host* childHost = child->AddComponent<Host>();
    RoutineHandle h = childHost->StartRoutine(childHost->Forever());
    object->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    object->SetActive(false);
    // The capture must exist before the start call, which is where the warning is logged.
    LogCapture capture;
    RoutineHandle h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(capture.Count(LogLevel::WARNING, "inactive"), 1);
}

TEST_F(RoutineTest, NestedRoutineStopsWithItsParentAndItsFrameIsFreed) {
    RoutineHandle h = host->StartRoutine(host->Parent());
    // No frame has run yet: awaiting a routine starts it at once, so the child reaches its own
    // first wait inside the parent's start call.
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent-in", "child-in"}));
    engine.RunFrames(5);
    h.Stop();
    EXPECT_EQ(host->nestedCleanups, 1) << "the nested routine's frame is destroyed with its parent";
    // The child's 10 s would be due after 600 frames, so 700 would show either routine resuming
    // after the stop.
    engine.RunFrames(700);
    EXPECT_EQ(Count("child-out"), 0);
    EXPECT_EQ(Count("parent-out"), 0);
}

TEST_F(RoutineTest, ParentContinuesWhenNestedRoutineEnds) {
    host->StartRoutine(host->ParentOfShort());
    // One frame is enough for both words: the parent resumes in the frame in which its child ends.
    engine.Frame();
    EXPECT_EQ(host->log, (std::vector<std::string>{"short-child", "after-short"}));
}

TEST_F(RoutineTest, ConditionRoutineAndCompletionFlagWaits) {
    bool flag = false;
    auto op = std::make_shared<AsyncOperation>();
    RoutineHandle forever = host->StartRoutine(host->Forever());
    host->StartRoutine(host->Until(&flag));
    host->StartRoutine(host->WaitOn(forever));
    host->StartRoutine(host->WaitOp(op));
    engine.RunFrames(3);
    EXPECT_EQ(Count("until") + Count("joined") + Count("op"), 0);
    flag = true;
    op->MarkDone();
    engine.Frame();
    EXPECT_EQ(Count("until"), 1);
    EXPECT_EQ(Count("op"), 1);
    // This routine never finishes by itself, so the join also shows that a stopped routine counts
    // as ended for the one waiting on it.
    forever.Stop();
    engine.Frame();
    EXPECT_EQ(Count("joined"), 1);
}

TEST_F(RoutineTest, AlreadyDoneOperationContinuesWithoutWaiting) {
    auto op = std::make_shared<AsyncOperation>();
    op->MarkDone();
    host->StartRoutine(host->WaitOp(op));
    // No frame is run, so the word can only have been logged inside the start call.
    EXPECT_EQ(Count("op"), 1);
}

}  // namespace
