// The firing range on the real binary: scripted drags and releases reach the targets, and a frame
// taken mid-aim shows the predicted arc, the marker and the timing bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/SalvoProcess.h"

namespace fs = std::filesystem;
using e2e::ReadFile;
using e2e::RunSalvo;
using e2e::RunSalvoOffscreen;

namespace {

// Each test writes its touch script into a folder of its own, runs the game binary as a child
// process on the range scene, then judges it from outside by what that run left there: its log,
// its scene dump or its screenshots.
class RangeTest : public ::testing::Test {
protected:
    // The process id and the test's name keep tests that run at the same time out of each other's
    // scripts, saved data and output.
    fs::path dir = fs::temp_directory_path() / ("salvo-range-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // The temporary stream closes at the end of its statement, so the whole script is on disk
    // before the path is handed to a child run.
    fs::path Script(const std::string& name, const std::string& lines) {
        fs::path file = dir / name;
        std::ofstream(file) << lines;
        return file;
    }
    std::string Common() const { return "--scene Scenes/Range --data-dir " + (dir / "data").string(); }
};

// The marker rests 12 units ahead of the vessel; one unit per 10 pixels of drag puts it on the
// first gunboat, 4 to the left and 8 further on.
const char* AIM_AT_GUNBOAT =
    "0.5 down 270 500\n"
    "0.6 move 250 540\n"
    "0.7 move 230 580\n";
// Lifts at the point of the last move, 230 580, so the release adds no further drag to the aim.
const char* RELEASE = "1.0 up 230 580\n";

// Depth first, the node itself before its descendants, so the first match in dump order wins. The
// dump's root holds its nodes under "objects" and the nodes below use "children". The result
// points into the JSON passed in, which must outlive it; null means no such name.
const nlohmann::json* FindNamed(const nlohmann::json& node, const std::string& name) {
    if (node.is_object() && node.value("name", "") == name) return &node;
    const nlohmann::json* children = node.is_object() && node.contains("children") ? &node["children"] : nullptr;
    if (node.is_object() && node.contains("objects")) children = &node["objects"];
    if (!children) return nullptr;
    for (const auto& child : *children)
        if (const nlohmann::json* found = FindNamed(child, name)) return found;
    return nullptr;
}

int CountPixels(const engine::Bitmap& shot, const std::function<bool(const glm::ivec3&)>& kind) {
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (kind(e2e::ColourAt(shot, {x, y}))) ++count;
    return count;
}

// All three channels must exceed 230, so a bright but tinted pixel such as 255, 255, 200 does not
// count.
bool NearWhite(const glm::ivec3& c) { return c.x > 230 && c.y > 230 && c.z > 230; }
// The marker's centre and ticks.
bool MarkerOrange(const glm::ivec3& c) { return c.x > 200 && c.y > 70 && c.y < 170 && c.z < 110; }
// The perfect zone: a light green, well clear of the lime beside it and of the sea.
bool GaugeGreen(const glm::ivec3& c) { return c.y > 200 && c.y - c.x > 60 && c.y - c.z > 40; }

}  // namespace

TEST_F(RangeTest, ScriptedDragAndReleaseHitsAGunboat) {
    fs::path input = Script("hit.txt", std::string(AIM_AT_GUNBOAT) + RELEASE);
    fs::path log = dir / "run.log", dump = dir / "scene.json";
    e2e::ChildRun run = RunSalvo("--headless --frames 200 --input " + input.string() + " --log " + log.string() +
                                 " --dump-scene " + dump.string() + " " + Common());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("firing range open"), std::string::npos) << text;
    EXPECT_NE(text.find("range target 'Gunboat A' (Enemy) hit for"), std::string::npos) << text;
    EXPECT_EQ(text.find("Gunboat B"), std::string::npos) << text;
    nlohmann::json scene = nlohmann::json::parse(ReadFile(dump));
    const nlohmann::json* gunboat = FindNamed(scene, "Gunboat A");
    ASSERT_NE(gunboat, nullptr);
    // Searched from the gunboat's own node, so a "Hit 1" elsewhere in the scene cannot satisfy it.
    EXPECT_NE(FindNamed(*gunboat, "Hit 1"), nullptr) << gunboat->dump(1);
}

TEST_F(RangeTest, WithoutAReleaseNothingIsFired) {
    fs::path input = Script("hold.txt", AIM_AT_GUNBOAT);
    fs::path log = dir / "run.log";
    e2e::ChildRun run =
        RunSalvo("--headless --frames 200 --input " + input.string() + " --log " + log.string() + " " + Common());
    // Checked first because a run that died early would also leave a log without target lines.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadFile(log).find("range target"), std::string::npos);
}

TEST_F(RangeTest, FrameTakenMidAimShowsTheArcTheMarkerAndTheTimingBar) {
    fs::path input = Script("aim.txt", AIM_AT_GUNBOAT);
    // Shared by both runs, so only the touch input sets them apart. 60 frames of 1/60 s end at
    // about 1.0 s, after the last move at 0.7 s, with the finger still down.
    std::string picture = " --window 540x960 --frames 60 --fixed-dt 0.0166667 " + Common();
    e2e::ChildRun aiming =
        RunSalvoOffscreen("--input " + input.string() + " --screenshot " + (dir / "aim.png").string() + picture);
    ASSERT_EQ(aiming.exitCode, 0) << aiming.output;
    e2e::ChildRun resting = RunSalvoOffscreen("--screenshot " + (dir / "rest.png").string() + picture);
    ASSERT_EQ(resting.exitCode, 0) << resting.output;
    engine::Bitmap aim = e2e::LoadPng(dir / "aim.png"), rest = e2e::LoadPng(dir / "rest.png");
    ASSERT_EQ(aim.width, 540);
    ASSERT_EQ(rest.width, 540);
    // Foam, hulls or other scenery may match these colours too; subtracting the resting picture's
    // count leaves roughly what aiming added.
    int arc = CountPixels(aim, NearWhite) - CountPixels(rest, NearWhite);
    int marker = CountPixels(aim, MarkerOrange) - CountPixels(rest, MarkerOrange);
    int gauge = CountPixels(aim, GaugeGreen) - CountPixels(rest, GaugeGreen);
    EXPECT_GT(arc, 300) << "white dashes of the arc";
    EXPECT_GT(marker, 40) << "orange of the marker";
    EXPECT_GT(gauge, 200) << "green centre of the timing bar";
}
