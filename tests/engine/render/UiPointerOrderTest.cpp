// What the UI makes of the pointer events of one frame, and of scripted taps when the render
// resolution is below the window's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Button.h"

namespace engine {
namespace {

constexpr auto DOWN = InputEventKind::DOWN;
constexpr auto UP = InputEventKind::UP;

// A 1080 x 1920 window with two buttons side by side: Left over x 100..500, Right over 600..1000,
// both y 800..1200 in canvas units (window pixels at full resolution).
class TwoButtons {
public:
    TwoButtons() {
        Device::Instance().screen.SetDisplaySize(1080, 1920);
        canvas = scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        AddButton("Left", 100);
        AddButton("Right", 600);
        engine.Frame();
    }
    ~TwoButtons() { Device::Instance().Reset(); }

    void Frame(const std::vector<InputEvent>& events) {
        for (const InputEvent& e : events) engine.GetInput().Feed(e);
        engine.Frame();
    }

    Engine engine;
    Scene& scene = engine.GetScene();
    Object* canvas = nullptr;
    std::map<std::string, int> clicks;

private:
    void AddButton(const std::string& name, float x) {
        Object* o = scene.CreateObject(name, canvas);
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0f);
        rect->anchoredPosition = {x, 800.0f};
        rect->sizeDelta = {400.0f, 400.0f};
        o->AddComponent<UiImage>();
        o->AddComponent<Button>()->onClick.AddListener([this, name] { ++clicks[name]; });
    }
};

struct FrameCase {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;  // the events fed before each frame
    std::map<std::string, int> clicks;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class UiPointerOrder : public ::testing::TestWithParam<FrameCase> {};

TEST_P(UiPointerOrder, EveryPressAndReleaseOfAFrameCounts) {
    TwoButtons ui;
    for (const auto& events : GetParam().frames) ui.Frame(events);
    EXPECT_EQ(ui.clicks, GetParam().clicks);
}

const glm::vec2 LEFT{300, 1000};
const glm::vec2 RIGHT{800, 1000};

INSTANTIATE_TEST_SUITE_P(Frames, UiPointerOrder,
                         ::testing::Values(FrameCase{"press_and_release_in_one_frame_is_one_click",
                                                     {{{DOWN, LEFT}, {UP, LEFT}}},
                                                     {{"Left", 1}}},
                                           FrameCase{"release_press_release_in_one_frame_is_two_clicks",
                                                     {{{DOWN, LEFT}}, {{UP, LEFT}, {DOWN, LEFT}, {UP, LEFT}}},
                                                     {{"Left", 2}}},
                                           FrameCase{"two_whole_taps_in_one_frame_are_two_clicks",
                                                     {{{DOWN, LEFT}, {UP, LEFT}, {DOWN, LEFT}, {UP, LEFT}}},
                                                     {{"Left", 2}}},
                                           FrameCase{"quick_taps_on_two_buttons_click_each_once",
                                                     {{{DOWN, LEFT}, {UP, LEFT}, {DOWN, RIGHT}, {UP, RIGHT}}},
                                                     {{"Left", 1}, {"Right", 1}}},
                                           FrameCase{"a_press_that_slides_off_before_release_is_no_click",
                                                     {{{DOWN, LEFT}, {InputEventKind::MOVE, RIGHT}, {UP, RIGHT}}},
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The frame-rate optimiser lowers the render resolution on slow phones; the canvas lays out at the
// render resolution, so a tap scripted in window pixels must be converted to land where it did.
TEST(UiScriptedTaps, LandOnTheSameButtonAtAnyRenderResolution) {
    const glm::ivec2 resolutions[] = {{1080, 1920}, {540, 960}, {720, 1280}, {270, 480}};
    for (const glm::ivec2 resolution : resolutions) {
        TwoButtons ui;
        Screen& screen = Device::Instance().screen;
        screen.SetResolution(resolution.x, resolution.y, true);
        InputScript script;
        script.Parse(
            "0.05 down 300 1000\n0.1 up 300 1000\n"   // Left
            "0.2 down 800 1000\n0.25 up 800 1000\n"   // Right
            "0.3 down 520 1000\n0.35 up 520 1000\n",  // between the two
            "taps");
        ui.engine.AddHook(Engine::Phase::FRAME_BEGIN,
                          [&] { script.FeedDue(ui.engine.GetTime().unscaledTime, ui.engine.GetInput(), screen); });
        for (int frame = 0; frame < 30; ++frame) ui.engine.Frame();
        const std::map<std::string, int> expected{{"Left", 1}, {"Right", 1}};
        EXPECT_EQ(ui.clicks, expected) << resolution.x << "x" << resolution.y;
    }
}

}  // namespace
}  // namespace engine
