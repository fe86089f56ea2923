// Taps quicker than a frame on the real binary: every press and release that --input puts into one
// frame reaches the showcase's switch, which flips once per click and slides its knob to match.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "SalvoProcess.h"
#include "ShowcaseLayout.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const Json* FindObject(const Json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (auto children = node.find("children"); children != node.end())
        for (const Json& child : *children)
            if (const Json* found = FindObject(child, name)) return found;
    return nullptr;
}

// The switch's knob: x 0 while off, 72 once it has slid on.
double KnobX(const fs::path& dump) {
    const Json scene = Json::parse(e2e::ReadFile(dump), nullptr, false);
    if (!scene.is_object() || !scene.contains("objects")) return -1.0;
    for (const Json& root : scene["objects"])
        if (const Json* knob = FindObject(root, "Knob")) return (*knob)["position"][0].get<double>();
    return -1.0;
}

struct QuickTaps {
    const char* name;
    const char* script;  // "XY" stands for the switch's centre
    double knobX;
};

void PrintTo(const QuickTaps& taps, std::ostream* out) { *out << taps.name; }

class QuickTapTest : public ::testing::TestWithParam<QuickTaps> {
protected:
    fs::path dir =
        fs::temp_directory_path() / ("salvo-quick-tap-" + std::to_string(::getpid()) + "-" + GetParam().name);
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_P(QuickTapTest, EachClickInAFrameFlipsTheSwitch) {
    e2e::ShowcaseLayout layout;
    ASSERT_TRUE(layout.Ok());
    const glm::ivec2 at = layout.At("Canvas/Control Panel/Auto Aim", {0.5f, 0.5f});
    std::string script = GetParam().script;
    const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
    for (std::size_t p = script.find("XY"); p != std::string::npos; p = script.find("XY")) script.replace(p, 2, xy);
    std::ofstream(dir / "taps.input") << script;
    // 1/30 s frames: every event of one time lands in one frame.
    const e2e::ChildRun run = e2e::RunSalvoOffscreen(
        "--scene Scenes/Showcase --frames 45 --window 540x1170 --fixed-dt 0.0333333 --data-dir " +
        (dir / "data").string() + " --input " + (dir / "taps.input").string() + " --dump-scene " +
        (dir / "scene.json").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(KnobX(dir / "scene.json"), GetParam().knobX) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, QuickTapTest,
    ::testing::Values(QuickTaps{"press_and_release_in_one_frame", "0.2 down XY\n0.2 up XY\n", 72.0},
                      QuickTaps{"two_taps_in_one_frame", "0.2 down XY\n0.2 up XY\n0.2 down XY\n0.2 up XY\n", 0.0},
                      QuickTaps{"release_press_release_in_one_frame",
                                "0.2 down XY\n0.5 up XY\n0.5 down XY\n0.5 up XY\n", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
