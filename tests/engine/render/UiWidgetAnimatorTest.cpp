// Animators: named states read from JSON, played on the frame clock, ending in a named method of
// their object; and what a bad clip file says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiImage.h"

namespace engine {
namespace {

// Frames of 1/64 s add up exactly, so "after 0.25 s" is exactly 16 frames.
constexpr double STEP = 1.0 / 64.0;

// "Open" has no duration, so it ends at its latest key, 0.5 s, while "Close" runs on to 0.375 s
// after its last key at 0.25 s. A track without a target acts on the animator's own object, here
// the dialog with its group. A single number as a scale sets both x and y. A track whose first key
// comes after 0 starts from the value it finds.
const char* const DIALOG = R"({
  "default": "Open",
  "states": {
    "Open": {
      "onEnd": "AnimationDone",
      "tracks": [
        {"target": "Panel", "property": "scale", "keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": [1, 1]}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1, "ease": "OUT_QUAD"}]},
        {"target": "Panel", "property": "position", "keys": [{"time": 0.5, "value": [0, 100]}]},
        {"target": "Panel", "property": "rotation", "keys": [{"time": 0, "value": -30}, {"time": 0.5, "value": 0}]}
      ]
    },
    "Close": {"duration": 0.375, "tracks": [{"property": "alpha", "keys": [{"time": 0.25, "value": 0}]}]},
    "Spin": {"loop": true, "onEnd": "AnimationDone",
             "tracks": [{"target": "Panel", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 180}]}]}
  }
})";

// The dialog's own behaviour: the method its opening animation ends in.
class DialogScript : public Behaviour {
    SALVO_COMPONENT(DialogScript)
public:
    int done = 0;
    std::string playingAtEnd;
    void Awake() override {
        // The name must match the "onEnd" text in the clip, which is how the animator finds the
        // method. The state is noted inside the call to show that the ending state is still the
        // current one at that moment.
        RegisterMessage("AnimationDone", std::function<void()>([this] {
                            ++done;
                            playingAtEnd = GetComponent<Animator>()->CurrentState();
                        }));
    }
};

// A hidden dialog with a panel inside, its animator ready to play. Nothing runs until a test
// activates the dialog, which enables the animator and starts the default state.
class UiWidgetAnimator : public ::testing::Test {
protected:
    UiWidgetAnimator() {
        std::string error;
        clips = UiAnimation::FromJson(DIALOG, "UI/Anim/Dialog", error);
        // A constructor cannot use ASSERT, which returns a value, so a clip that fails to parse is
        // only recorded as a failure here.
        EXPECT_TRUE(clips) << error;
        // Built whole and published hidden, as a screen template is.
        Scene& scene = engine.GetScene();
        dialog = scene.CreateDetached("Dialog");
        // Hidden before it is published, so the default state does not start until a test shows
        // the dialog.
        dialog->SetActive(false);
        panel = scene.CreateDetached("Panel", dialog);
        panel->AddComponent<RectTransform>();
        panel->AddComponent<UiImage>();
        group = dialog->AddComponent<UiGroup>();
        script = dialog->AddComponent<DialogScript>();
        animator = dialog->AddComponent<Animator>();
        animator->SetController(clips);
        scene.Publish(dialog);
    }
    void Run(int frames) { engine.RunFrames(frames); }
    // Brings the angle into the range -180 to 180, so that a turn read back as 330 compares as the
    // -30 written in the clip.
    float Rotation() const {
        float z = panel->LocalEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    Engine engine{std::make_unique<VirtualClock>(STEP)};
    std::shared_ptr<UiAnimation> clips;
    Object* dialog;
    Object* panel;
    UiGroup* group;
    DialogScript* script;
    Animator* animator;
};

TEST_F(UiWidgetAnimator, ShowingPlaysTheDefaultStateAndItsEndCallsTheNamedMethodOnce) {
    // No frame is run before the checks below: activating alone has to apply the first pose, or
    // the dialog would show unposed for a moment.
    dialog->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Open");
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "the first pose is applied at once";
    EXPECT_EQ(panel->LocalScale(), glm::vec3(0.5f, 0.5f, 1.0f));
    EXPECT_NEAR(Rotation(), -30.0f, 1e-3f);

    // Half of the 0.5 s tracks: scale 0.5 to 1 is at 0.75, position 0 to 100 at 50 and rotation
    // -30 to 0 at -15. The alpha track has its last key here and is already complete.
    Run(16);  // 0.25 s
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_NEAR(panel->LocalScale().x, 0.75f, 1e-5f);
    EXPECT_NEAR(panel->LocalPosition().y, 50.0f, 1e-4f) << "from where it was to the only key";
    EXPECT_NEAR(Rotation(), -15.0f, 1e-3f);
    EXPECT_EQ(script->done, 0);

    Run(16);  // 0.5 s: the end
    EXPECT_EQ(script->done, 1);
    EXPECT_EQ(script->playingAtEnd, "Open");
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(panel->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(panel->LocalPosition(), glm::vec3(0.0f, 100.0f, 0.0f));
    EXPECT_NEAR(Rotation(), 0.0f, 1e-3f);

    Run(60);
    EXPECT_EQ(script->done, 1) << "once per play";
    // Playing the state that is already current starts it over, so its end calls the method a
    // second time.
    animator->Play("Open");
    Run(32);
    EXPECT_EQ(script->done, 2) << "played again from the start";
}

TEST_F(UiWidgetAnimator, FirstKeyAfterTheStartIsReachedFromTheCurrentValue) {
    dialog->SetActive(true);
    // 0.625 s, past the end of "Open". Its alpha track no longer writes by then, so the value set
    // next stays.
    Run(40);
    group->alpha = 0.8f;
    animator->Play("Close");
    // "Close" has one alpha key, 0 at 0.25 s, so it fades from the 0.8 it finds; half way there
    // that is 0.4.
    Run(8);  // 0.125 s of 0.25
    EXPECT_NEAR(group->alpha, 0.4f, 1e-5f);
    Run(8);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(animator->IsPlaying()) << "the state lasts its duration, past its last key";
    Run(8);
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(script->done, 1) << "only Open ended in a method";
}

TEST_F(UiWidgetAnimator, DisabledAnimatorHoldsAndPlayWhileDisabledWinsOverTheDefault) {
    dialog->SetActive(true);
    Run(8);
    const float held = group->alpha;
    animator->SetEnabled(false);
    // Longer than the 24 frames "Open" had left, so an animator that kept counting while disabled
    // would have reached its end and called the method.
    Run(40);
    EXPECT_FLOAT_EQ(group->alpha, held);
    EXPECT_EQ(script->done, 0);

    animator->SetEnabled(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "enabling starts the default state again";

    animator->SetEnabled(false);
    // A state asked for while disabled is kept and starts on enabling, in place of the default.
    animator->Play("Spin");
    animator->SetEnabled(true);
    EXPECT_EQ(animator->CurrentState(), "Spin");
}

TEST_F(UiWidgetAnimator, LoopingStateWrapsAndNeverEnds) {
    dialog->SetActive(true);
    animator->Play("Spin");
    // The state lasts 1 s, so 1.25 s wraps to 0.25 s, a quarter of 180 degrees. "Spin" names an
    // end method too, but a looping state never reaches its end, and "Open" was replaced before
    // reaching its own.
    Run(80);  // 1.25 s
    EXPECT_NEAR(Rotation(), 45.0f, 1e-3f);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_EQ(script->done, 0);
}

TEST_F(UiWidgetAnimator, RealTimeAnimatorRunsWhileTheGameIsPaused) {
    dialog->SetActive(true);
    Time::SetTimeScale(0.0f);
    Run(16);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "game time stands still";
    // Switched in the middle of the state: it goes on from where it stood, now on real time, and
    // 16 frames complete the fade.
    animator->unscaledTime = true;
    Run(16);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // The scale is static and outlives this fixture, so it is put back for the tests that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(UiWidgetAnimator, UnknownStatesAndTargetsAreWarningsNotCrashes) {
    dialog->SetActive(true);
    LogCapture log;
    EXPECT_FALSE(animator->Play("Bounce"));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "no state 'Bounce'"), 1);
    EXPECT_EQ(animator->CurrentState(), "Open") << "the playing state goes on";

    // The panel goes while "Open" is still playing on it, so the next frame also runs tracks whose
    // target has just been destroyed.
    engine.GetScene().Destroy(panel);
    Run(1);
    animator->Play("Open");
    // Scale, position and rotation aim at the panel, while alpha has no target name and is not
    // counted.
    EXPECT_EQ(log.Count(LogLevel::WARNING, "no object 'Panel'"), 3) << "one per track that lost its target";
    Run(40);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "the track that still has a target plays";
    // The first play was cut short by the second, so only the second reached its end, 32 frames
    // into the 40.
    EXPECT_EQ(script->done, 1);

    Animator* bare = engine.GetScene().CreateObject("Bare")->AddComponent<Animator>();
    // An animator without a controller has no states: the call returns false, and a frame passes
    // without trouble.
    EXPECT_FALSE(bare->Play("Open"));
    Run(1);
}

TEST(UiWidgetAnimatorTest, EndMethodWithoutAReceiverIsALoggedError) {
    Engine engine{std::make_unique<VirtualClock>(STEP)};
    std::string error;
    // There is no default state here, so the test has to call Play itself. A track without a
    // target scales the animator's own object.
    auto clips = UiAnimation::FromJson(R"({"states": {"Pop": {"onEnd": "Missing", "tracks": [
        {"property": "scale", "keys": [{"time": 0.125, "value": 2}]}]}}})",
                                       "pop", error);
    ASSERT_TRUE(clips) << error;
    auto* animator = engine.GetScene().CreateObject("Pop")->AddComponent<Animator>();
    animator->SetController(clips);
    LogCapture log;
    animator->Play("Pop");
    // The state ends after 8 frames, 0.125 s. The two more show that the error is logged once and
    // not on each later frame, and the final pose is applied despite it.
    engine.RunFrames(10);
    EXPECT_EQ(log.Count(LogLevel::ERROR), 1);
    EXPECT_EQ(animator->GetObject().LocalScale(), glm::vec3(2.0f, 2.0f, 1.0f));
}

// One broken clip: the name becomes the test's suffix, and the last field is a piece of text the
// error must contain.
struct BadClip {
    const char* name;
    const char* json;
    const char* where;
};

class UiAnimationErrors : public ::testing::TestWithParam<BadClip> {};

// A bad clip gives a null pointer and a message. Only a part of the message is compared, mostly
// the path to the faulty value, so the rest of the wording can change freely.
TEST_P(UiAnimationErrors, NameWhereTheProblemIs) {
    std::string error;
    EXPECT_EQ(UiAnimation::FromJson(GetParam().json, "bad", error), nullptr);
    EXPECT_NE(error.find(GetParam().where), std::string::npos) << error;
}

// Paths are written as JSON pointers with indexes from 0: keys out of order are reported at the
// second key, keys/1/time. A slash inside a name is written ~1, so state "A/B" appears as A~1B and
// cannot be taken for two levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, UiAnimationErrors,
    ::testing::Values(
        BadClip{"not_json", "{", "parse"}, BadClip{"no_states", R"({"default": "A"})", "/states"},
        BadClip{"unknown_top_key", R"({"states": {}, "speed": 2})", "/speed: unknown key"},
        BadClip{"unknown_default", R"({"states": {}, "default": "A"})", "/default"},
        BadClip{"unknown_property",
                R"({"states": {"A": {"tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]}}})",
                "/states/A/tracks/0/property"},
        BadClip{"no_keys", R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": []}]}}})",
                "/states/A/tracks/0/keys"},
        BadClip{
            "keys_out_of_order",
            R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 0}]}]}}})",
            "/states/A/tracks/0/keys/1/time"},
        BadClip{"negative_time",
                R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": [{"time": -1, "value": 1}]}]}}})",
                "/keys/0/time"},
        BadClip{"position_needs_two_numbers",
                R"({"states": {"A": {"tracks": [{"property": "position", "keys": [{"time": 0, "value": 5}]}]}}})",
                "/keys/0/value: expected [x, y]"},
        BadClip{"alpha_is_one_number",
                R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": [1, 2]}]}]}}})",
                "/keys/0/value"},
        BadClip{
            "unknown_ease",
            R"({"states": {"A": {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1, "ease": "WOBBLE"}]}]}}})",
            "/keys/0/ease"},
        BadClip{"loop_not_a_bool", R"({"states": {"A": {"loop": 1, "tracks": []}}})", "/states/A/loop"},
        BadClip{"slash_in_state_name_is_escaped", R"({"states": {"A/B": {"tracks": 3}}})", "/states/A~1B/tracks"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
