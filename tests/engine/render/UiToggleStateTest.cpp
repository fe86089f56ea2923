// A toggle driving an animator: every change of state plays its on or off state (by a click, by
// code, with or without listeners), the start shows the state settled, and a bad or empty setup
// is quiet or warns once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"  // completes the group field of Toggle

namespace engine {
namespace {

// Frames of 1/64 s add up exactly: a 0.25 s slide takes 16 frames.
constexpr double STEP = 1.0 / 64.0;
constexpr float SLIDE = 100.0f;

// "Off" is the file's default, so an animator left to itself would show the switch off at start.
const char* const SWITCH = R"({
  "default": "Off",
  "states": {
    "On": {"tracks": [{"target": "Handle", "property": "position", "keys": [{"time": 0.25, "value": [100, 0]}]}]},
    "Off": {"tracks": [{"target": "Handle", "property": "position", "keys": [{"time": 0.25, "value": [0, 0]}]}]}
  }
})";

struct SwitchSetup {
    bool isOn = false;
    bool wired = true;  // the toggle's animator field set
    std::string onState = "On";
    std::string offState = "Off";
};

// A 1080 x 1920 screen with one 500 x 500 switch at the bottom-left, built whole and published as a
// screen template is, so the animator's own start runs alongside the toggle's.
class SwitchScene {
public:
    explicit SwitchScene(const SwitchSetup& setup) {
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        std::string error;
        clips = UiAnimation::FromJson(SWITCH, "UI/Anim/Switch", error);
        EXPECT_TRUE(clips) << error;
        Scene& scene = engine.GetScene();
        Object* canvas = scene.CreateDetached("Canvas");
        canvas->AddComponent<Canvas>();
        Object* track = scene.CreateDetached("Switch", canvas);
        auto* rect = track->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
        rect->sizeDelta = {500.0f, 500.0f};
        track->AddComponent<UiImage>();
        handle = scene.CreateDetached("Handle", track);
        handle->AddComponent<RectTransform>();
        animator = track->AddComponent<Animator>();
        animator->SetController(clips);
        toggle = track->AddComponent<Toggle>();
        toggle->isOn = setup.isOn;
        if (setup.wired) toggle->animator.Reset(animator);
        toggle->onState = setup.onState;
        toggle->offState = setup.offState;
        toggle->onValueChanged.AddListener([this](bool on) { changes.push_back(on); });
        scene.Publish(canvas);
    }
    ~SwitchScene() { Device::Instance().Reset(); }

    void Tap() {
        engine.GetInput().Feed({InputEventKind::DOWN, {250.0f, 250.0f}});
        engine.Frame();
        engine.GetInput().Feed({InputEventKind::UP, {250.0f, 250.0f}});
        engine.Frame();
    }
    float HandleX() const { return handle->LocalPosition().x; }

    Engine engine{std::make_unique<VirtualClock>(STEP)};
    std::shared_ptr<UiAnimation> clips;
    Object* handle;
    Animator* animator;
    Toggle* toggle;
    std::vector<bool> changes;
};

struct FlipCase {
    const char* name;
    std::function<void(SwitchScene&, bool)> flip;  // to the given state
    bool notifies;
};

class UiToggleFlip : public ::testing::TestWithParam<FlipCase> {};

TEST_P(UiToggleFlip, EveryChangePlaysTheNewStateFromWhereTheHandleIs) {
    SwitchScene ui({});
    ui.engine.Frame();
    ASSERT_EQ(ui.animator->CurrentState(), "Off");

    GetParam().flip(ui, true);
    EXPECT_TRUE(ui.toggle->IsOn());
    EXPECT_EQ(ui.animator->CurrentState(), "On");
    EXPECT_TRUE(ui.animator->IsPlaying()) << "animated, not snapped";
    EXPECT_LT(ui.HandleX(), SLIDE * 0.1f);
    ui.engine.RunFrames(8);
    EXPECT_GT(ui.HandleX(), SLIDE * 0.4f) << "half way along";
    EXPECT_LT(ui.HandleX(), SLIDE * 0.7f);

    // Back before the slide ends: it returns from where it got to, not from the far end.
    const float reached = ui.HandleX();
    GetParam().flip(ui, false);
    EXPECT_EQ(ui.animator->CurrentState(), "Off");
    EXPECT_LE(ui.HandleX(), reached + SLIDE / 16.0f) << "at most the press frame's step on";
    EXPECT_GT(ui.HandleX(), reached * 0.85f);
    ui.engine.RunFrames(17);
    EXPECT_FALSE(ui.animator->IsPlaying());
    EXPECT_FLOAT_EQ(ui.HandleX(), 0.0f);

    const std::vector<bool> expected = GetParam().notifies ? std::vector<bool>{true, false} : std::vector<bool>{};
    EXPECT_EQ(ui.changes, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UiToggleFlip,
    ::testing::Values(FlipCase{"Click", [](SwitchScene& ui, bool) { ui.Tap(); }, true},
                      FlipCase{"SetIsOn", [](SwitchScene& ui, bool on) { ui.toggle->SetIsOn(on); }, true},
                      FlipCase{"SetIsOnWithoutNotify",
                               [](SwitchScene& ui, bool on) { ui.toggle->SetIsOnWithoutNotify(on); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiToggleStateTest, StartShowsTheCurrentStateSettledOverTheAnimatorsDefault) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        SwitchScene ui({.isOn = on});
        ui.engine.Frame();
        EXPECT_EQ(ui.animator->CurrentState(), on ? "On" : "Off");
        EXPECT_FALSE(ui.animator->IsPlaying()) << "no slide at load";
        EXPECT_FLOAT_EQ(ui.HandleX(), on ? SLIDE : 0.0f);
        ui.engine.RunFrames(20);
        EXPECT_FLOAT_EQ(ui.HandleX(), on ? SLIDE : 0.0f) << "and it stays there";
        EXPECT_TRUE(ui.changes.empty());
    }
}

TEST(UiToggleStateTest, AStateTheAnimatorLacksWarnsOnceByNameAndTheToggleStillWorks) {
    LogCapture log;
    SwitchScene ui({.onState = "Glide"});
    ui.engine.Frame();
    for (const bool on : {true, false, true, false, true}) ui.toggle->SetIsOn(on);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Glide'"), 1) << log.All();
    EXPECT_TRUE(ui.toggle->IsOn());
    EXPECT_EQ(ui.changes, (std::vector<bool>{true, false, true, false, true}));
    EXPECT_EQ(ui.animator->CurrentState(), "Off") << "the known state still plays";
}

TEST(UiToggleStateTest, TwoMissingStatesWarnOnceEach) {
    LogCapture log;
    SwitchScene ui({.onState = "Glide", .offState = "Rest"});
    ui.engine.Frame();  // starts off: "Rest" is missing already
    for (const bool on : {true, false, true, false}) ui.toggle->SetIsOn(on);
    EXPECT_EQ(log.Count(LogLevel::WARNING), 2) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Glide'"), 1) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'Rest'"), 1) << log.All();
}

TEST(UiToggleStateTest, NoAnimatorOrEmptyNamesPlayNothingAndSayNothing) {
    const SwitchSetup setups[] = {{.wired = false}, {.onState = "", .offState = ""}};
    for (const SwitchSetup& setup : setups) {
        SCOPED_TRACE(setup.wired ? "empty names" : "no animator");
        LogCapture log;
        SwitchScene ui(setup);
        ui.engine.Frame();
        const std::string atStart = ui.animator->CurrentState();  // the animator's own default
        ui.Tap();
        ui.engine.RunFrames(20);
        ui.toggle->SetIsOnWithoutNotify(false);
        ui.toggle->SetIsOn(true);
        EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
        EXPECT_EQ(ui.animator->CurrentState(), atStart);
        EXPECT_FLOAT_EQ(ui.HandleX(), 0.0f);
        EXPECT_EQ(ui.changes, (std::vector<bool>{true, true}));
    }
}

}  // namespace
}  // namespace engine
