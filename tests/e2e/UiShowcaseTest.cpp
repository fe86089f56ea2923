// The showcase's widgets under scripted taps: the real salvo binary (SDL offscreen driver) reads
// --input, routes the pointer to the widgets and draws the result. Where each widget sits comes
// from the engine's layout of the same scene file, in this process.
//
// The scene dump lists objects, their active flags, positions and component types, but not a
// component's state: a toggle shows its state by enabling its graphic component, a slider by its
// fill's anchors, a held button by a tint. So the dump is checked for what taps must not do (hide,
// move or remove widgets) and the widgets' states are read from the screenshot, against a run of
// the same frames without input.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/data/Prefab.h"
#include "engine/data/ResourceStore.h"
#include "engine/device/Device.h"
#include "engine/modules/EngineModules.h"
#include "engine/render/Bitmap.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/ui/UiLayout.h"

#include "SalvoProcess.h"
#include "ShowcaseLayout.h"

namespace {

using e2e::ChildRun;
using e2e::ColourAt;
using e2e::Describe;
using e2e::LoadPng;
using e2e::ReadFile;
using e2e::ShowcaseLayout;

namespace fs = std::filesystem;
using Json = nlohmann::json;

using e2e::HEIGHT;
using e2e::WIDTH;

const std::string PANEL = "Canvas/Control Panel/";

int Distance(const glm::ivec3& a, const glm::ivec3& b) {
    const glm::ivec3 d = glm::abs(a - b);
    return std::max({d.x, d.y, d.z});
}

// A tap is a press and a release a few frames apart; a hold has no release before the run ends.
std::string Tap(double at, glm::ivec2 p) {
    const std::string xy = " " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    return std::to_string(at) + " down" + xy + std::to_string(at + 0.1) + " up" + xy;
}
std::string Hold(double at, glm::ivec2 p) {
    return std::to_string(at) + " down " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
}

const Json* FindObject(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (auto children = node.find("children"); children != node.end())
        for (const Json& child : *children)
            if (const Json* found = FindObject(child, name)) return found;
    return nullptr;
}

const Json* FindInDump(const Json& dump, const std::string& name) {
    if (!dump.is_object() || !dump.contains("objects")) return nullptr;
    for (const Json& root : dump["objects"])
        if (const Json* found = FindObject(root, name)) return found;
    return nullptr;
}

class UiShowcaseTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("salvo-ui-showcase-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // 45 frames of 1/30 s (1.5 s), with the taps of `script` if any; the shot and dump are named `name`.
    engine::Bitmap Run(const std::string& name, const std::string& script) {
        std::string args = "--scene Scenes/Showcase --frames 45 --window 540x1170 --fixed-dt 0.0333333 --data-dir " +
                           (dir / "data").string() + " --screenshot " + (dir / (name + ".png")).string() +
                           " --dump-scene " + (dir / (name + ".json")).string();
        if (!script.empty()) {
            std::ofstream(dir / (name + ".input")) << script;
            args += " --input " + (dir / (name + ".input")).string();
        }
        ChildRun run = e2e::RunSalvoOffscreen(args);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("warning:"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("error:"), std::string::npos) << run.output;
        return LoadPng(dir / (name + ".png"));
    }
    Json Dump(const std::string& name) const { return Json::parse(ReadFile(dir / (name + ".json")), nullptr, false); }

    ShowcaseLayout layout;
};

TEST_F(UiShowcaseTest, TapsFlipTheSwitchMoveTheGroupAndTheSliderAndAHeldButtonLooksPressed) {
    ASSERT_TRUE(layout.Ok());
    const glm::ivec2 switchAt = layout.At(PANEL + "Auto Aim", {0.5f, 0.5f});
    const glm::ivec2 apAt = layout.At(PANEL + "Shell Type/AP", {0.5f, 0.5f});
    const glm::ivec2 sliderTapAt = layout.At(PANEL + "Power/Handle Area", {0.2f, 0.5f});
    const glm::ivec2 fireAt = layout.At(PANEL + "Fire", {0.5f, 0.5f});
    const engine::Bitmap before = Run("before", "");
    const engine::Bitmap after =
        Run("after", Tap(0.2, switchAt) + Tap(0.5, apAt) + Tap(0.8, sliderTapAt) + Hold(1.1, fireAt));
    ASSERT_EQ(before.width, WIDTH);
    ASSERT_EQ(after.width, WIDTH);

    // The switch: the green "on" track has faded in where the knob was, and the knob slid right.
    const glm::ivec2 offKnob = layout.At(PANEL + "Auto Aim/Knob", {0.5f, 0.5f});
    const glm::ivec2 onKnob = layout.At(PANEL + "Auto Aim", {0.75f, 0.5f});
    const glm::ivec3 left = ColourAt(after, offKnob), right = ColourAt(after, onKnob);
    EXPECT_GT(std::min({ColourAt(before, offKnob).x, ColourAt(before, offKnob).y}), 200) << "off: knob on the left";
    EXPECT_TRUE(left.y > left.x + 60 && left.y > left.z + 30) << "on: green where the knob was " << Describe(left);
    EXPECT_GT(std::min({right.x, right.y, right.z}), 200) << "on: knob on the right " << Describe(right);
    EXPECT_GT(Distance(ColourAt(before, onKnob), right), 40) << "off: track on the right";

    // The group: AP now looks as HE did (on) and HE as AP did (off); on and off differ.
    const glm::vec2 plain{0.22f, 0.5f};  // inside the segment's sliced middle, clear of its centred label
    const glm::ivec2 he = layout.At(PANEL + "Shell Type/HE", plain), ap = layout.At(PANEL + "Shell Type/AP", plain);
    const glm::ivec3 onLook = ColourAt(before, he), offLook = ColourAt(before, ap);
    EXPECT_GT(Distance(onLook, offLook), 80) << "on " << Describe(onLook) << " off " << Describe(offLook);
    EXPECT_LE(Distance(ColourAt(after, ap), onLook), 6) << "AP on: " << Describe(ColourAt(after, ap));
    EXPECT_LE(Distance(ColourAt(after, he), offLook), 6) << "HE off: " << Describe(ColourAt(after, he));

    // The slider: the fill ends at the tap now, not at its first value.
    const glm::ivec2 fillStart = layout.At(PANEL + "Power/Fill Area", {0.08f, 0.5f});
    const glm::ivec2 fillMiddle = layout.At(PANEL + "Power/Fill Area", {0.5f, 0.5f});
    EXPECT_LE(Distance(ColourAt(after, fillStart), ColourAt(before, fillStart)), 6) << "the start stays filled";
    EXPECT_GT(Distance(ColourAt(after, fillMiddle), ColourAt(before, fillMiddle)), 60)
        << "middle before " << Describe(ColourAt(before, fillMiddle)) << " after "
        << Describe(ColourAt(after, fillMiddle));

    // The fire button, still held when the run ends: drawn in its pressed colour (darker).
    const glm::ivec2 face = layout.At(PANEL + "Fire", {0.5f, 0.22f});
    const glm::ivec3 normal = ColourAt(before, face), held = ColourAt(after, face);
    EXPECT_LT(held.x, normal.x * 0.9) << "held " << Describe(held) << " normal " << Describe(normal);
    EXPECT_LE(Distance(held, glm::ivec3(glm::vec3(normal) * 0.78f)), 16) << "held " << Describe(held);

    // None of it hid, moved or removed a widget, but for the switch's knob: its animator slid it
    // along the 144-wide track, from centre 36 to 108.
    Json dumpBefore = Dump("before"), dumpAfter = Dump("after");
    Json* canvasBefore = const_cast<Json*>(FindInDump(dumpBefore, "Canvas"));
    Json* canvasAfter = const_cast<Json*>(FindInDump(dumpAfter, "Canvas"));
    ASSERT_TRUE(canvasBefore && canvasAfter) << "the dumps hold the canvas";
    EXPECT_TRUE(FindObject(*canvasAfter, "Auto Aim") && FindObject(*canvasAfter, "Fire"));
    Json* knobBefore = const_cast<Json*>(FindObject(*canvasBefore, "Knob"));
    Json* knobAfter = const_cast<Json*>(FindObject(*canvasAfter, "Knob"));
    ASSERT_TRUE(knobBefore && knobAfter) << "the switch has its knob";
    EXPECT_EQ((*knobBefore)["position"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ((*knobAfter)["position"], Json::array({72.0, 0.0, 0.0}));
    (*knobAfter)["position"] = (*knobBefore)["position"];
    EXPECT_EQ(*canvasBefore, *canvasAfter);
}

TEST_F(UiShowcaseTest, ADimmedButtonTakesNoPress) {
    ASSERT_TRUE(layout.Ok());
    const glm::ivec2 shopAt = layout.At(PANEL + "Shop", {0.5f, 0.5f});
    const glm::ivec2 face = layout.At(PANEL + "Shop", {0.12f, 0.5f});
    const engine::Bitmap before = Run("before", "");
    const engine::Bitmap after = Run("after", Hold(0.5, shopAt));
    EXPECT_LE(Distance(ColourAt(after, face), ColourAt(before, face)), 2)
        << "held " << Describe(ColourAt(after, face)) << " normal " << Describe(ColourAt(before, face));
}

}  // namespace
