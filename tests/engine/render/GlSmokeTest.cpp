/*
 * Each check here runs the gl_smoke helper as a child process, so OpenGL work stays out of the
 * test process. RunSmoke starts the helper, collects its text output, sorts the numeric lines into
 * a SmokeRun and decodes the PNG it wrote. The parameterised tests then look up pixels at the
 * positions the helper printed, while the last two tests compare counts and log text. The exit
 * code is asserted first, because the other fields keep their defaults when a run fails.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <glm/vec2.hpp>

#include "engine/render/Bitmap.h"

namespace engine {
namespace {

struct SmokeRun {
    // Stays -1 when the helper cannot be started or does not exit normally, so it never passes for
    // success.
    int exitCode = -1;
    std::map<std::string, glm::ivec2> spots;  // where the helper says things are, from the bottom-left
    int draws = 0;
    // Starts at -1 so that an expected 0 proves the helper really printed the count.
    int validShaders = -1;
    std::string output;  // everything it printed, log lines included
    Bitmap frame;
};

SmokeRun RunSmoke(const std::string& args, const std::string& png) {
    SmokeRun run;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Mesa leaks a few blocks at exit that no one can free: leak checking stays off in the child.
    std::string command =
        "ASAN_OPTIONS=detect_leaks=0 " + std::string(SALVO_HELPER_DIR) + "/gl_smoke " + png + " " + args + " 2>&1";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    char line[256];
    // Lines over 255 characters arrive in pieces: output still joins up whole, but each piece is
    // parsed on its own.
    while (std::fgets(line, sizeof line, out)) {
        run.output += line;
        std::istringstream words(line);
        std::string name;
        glm::ivec2 at{0};
        // Keeps only lines of a word followed by an integer. "draws 12" sets the count, "sky 270
        // 900" becomes a spot, and a log line such as "error: shader ..." fails the integer read
        // and is skipped.
        if (!(words >> name >> at.x)) continue;
        if (name == "draws")
            run.draws = at.x;
        else if (name == "valid_shaders")
            run.validShaders = at.x;
        else if (words >> at.y)
            run.spots[name] = at;
    }
    // Waits for the child to end, so the PNG is read only after the helper has finished with it.
    int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream file(png, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A missing file reads as no bytes and leaves the frame at its default.
    if (!bytes.empty()) run.frame = Bitmap::Decode(bytes, png);
    return run;
}

// The bytes are promoted to int before adding, so the sum cannot wrap: (200, 210, 220) gives 630 /
// 3 = 210.
int Brightness(const glm::u8vec4& c) { return (c.x + c.y + c.z) / 3; }

class GlSmoke : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The process id keeps test processes running in parallel from overwriting each other's
        // image.
        png = (std::filesystem::temp_directory_path() / ("salvo_gl_smoke_" + std::to_string(::getpid()) + ".png"))
                  .string();
        run = RunSmoke(GetParam(), png);
    }
    void TearDown() override { std::filesystem::remove(png); }
    // Throws if the helper did not report the spot, so tests assert its presence first.
    glm::u8vec4 At(const std::string& spot) const {
        glm::ivec2 p = run.spots.at(spot);
        return run.frame.At(p.x, p.y);
    }

    std::string png;
    SmokeRun run;
};

TEST_P(GlSmoke, DrawsSkySeaAndLitShapesWhereTheCameraMathSaysTheyAre) {
    ASSERT_EQ(run.exitCode, 0) << "gl_smoke failed; is an OpenGL 3.3 driver (EGL or Xvfb) available?\n" << run.output;
    ASSERT_EQ(run.frame.width, 540);
    ASSERT_EQ(run.frame.height, 1170);
    for (const char* spot : {"sky", "sea", "target", "hull"}) ASSERT_TRUE(run.spots.count(spot)) << spot;
    EXPECT_GE(run.draws, 9) << "sea, five shapes, the line, the particles and the sky";
    EXPECT_EQ(run.output.find("GL error"), std::string::npos) << run.output;

    glm::u8vec4 sky = At("sky"), sea = At("sea"), target = At("target"), hull = At("hull");
    EXPECT_GT(sky.z, sky.x + 20) << "a blue sky";
    EXPECT_GT(Brightness(sky), 110);
    EXPECT_GT(sea.z, sea.x + 40) << "a blue sea";
    EXPECT_GT(std::abs(Brightness(sky) - Brightness(sea)), 30) << "the sea is darker than the sky";
    EXPECT_GT(target.x, target.y + 60) << "the red target, lit, at its projected position";
    EXPECT_GT(target.x, target.z + 60);
    EXPECT_GT(Brightness(hull), 60) << "the grey hull is lit, not black";
    EXPECT_LT(std::abs(hull.x - hull.y), 30);
}

TEST_P(GlSmoke, FrameIsNotBlankOrUniform) {
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.frame.IsEmpty());
    std::set<std::uint32_t> colours;
    int black = 0;
    // Sampling every 7th pixel of a 540 by 1170 frame gives 78 * 168 = 13104 samples, ample for
    // the 500-colour threshold.
    for (int y = 0; y < run.frame.height; y += 7)
        for (int x = 0; x < run.frame.width; x += 7) {
            glm::u8vec4 c = run.frame.At(x, y);
            colours.insert(c.x << 16 | c.y << 8 | c.z);
            if (Brightness(c) < 8) ++black;
        }
    EXPECT_GT(colours.size(), 500u) << "gradients, waves and shading give many colours";
    EXPECT_EQ(black, 0);
}

// Indexed by position in the Values list below, so both must keep the same order and length. The
// arguments cannot serve as names, since gtest allows no spaces or dashes there.
std::string RunName(const ::testing::TestParamInfo<const char*>& info) {
    static const char* const NAMES[] = {"full", "half_scaled_up", "after_bad_input", "after_a_warm_up"};
    return NAMES[info.index];
}

INSTANTIATE_TEST_SUITE_P(Runs, GlSmoke, ::testing::Values("", "--scale 0.5", "--abuse", "--warm"), RunName);

// A warm-up draws nothing the frame shows (the runs above check the picture and the draw count with
// one) and leaves its textures and mesh on the device.
TEST(GlSmokeWarmUp, ItemsNotInTheFrameAreMadeResident) {
    std::string png =
        (std::filesystem::temp_directory_path() / ("salvo_gl_warm_" + std::to_string(::getpid()) + ".png")).string();
    SmokeRun run = RunSmoke("--warm", png);
    std::filesystem::remove(png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(run.spots.count("warmed")) << run.output;
    // The "warmed" line has two numbers, so the parser files it as a spot, though x and y are
    // counts here.
    EXPECT_EQ(run.spots["warmed"].x, 2) << "both items drawn for the warm-up";
    EXPECT_EQ(run.spots["warmed"].y, 3) << "two textures and the mesh have a device copy";
    SmokeRun plain = RunSmoke("", png);
    std::filesystem::remove(png);
    EXPECT_EQ(run.draws, plain.draws) << "warm-up draws are not the frame's";
}

// Shaders that do not compile or link are logged with their name and left unusable; draw items
// with missing or unusable parts are skipped; the next frame (checked above) is untouched.
TEST(GlSmokeBadInput, BrokenShadersAreLoggedAndBadDrawItemsSkipped) {
    std::string png =
        (std::filesystem::temp_directory_path() / ("salvo_gl_abuse_" + std::to_string(::getpid()) + ".png")).string();
    SmokeRun run = RunSmoke("--abuse", png);
    std::filesystem::remove(png);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.validShaders, 0);
    EXPECT_NE(run.output.find("error: shader 'broken': fragment stage does not compile"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("error: shader 'unlinked' does not link"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GL error"), std::string::npos) << "no GL call may fail: " << run.output;
}

}  // namespace
}  // namespace engine
