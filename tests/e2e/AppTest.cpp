/*
 * Runs the real binary as a child process and judges it by its exit code, its captured output and
 * the files it leaves behind. The fixture gives a test its own scratch folder, and DataDir points
 * the run's saves into it, so a run that passes it neither reads nor changes a player's own data.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "SalvoProcess.h"

namespace {

using e2e::ReadFile;
using e2e::RunSalvo;
using RunResult = e2e::ChildRun;

namespace fs = std::filesystem;

class AppTest : public ::testing::Test {
protected:
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    fs::path dir = fs::temp_directory_path() / ("salvo-app-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
};

TEST_F(AppTest, HeadlessRunWritesTheSceneAsJson) {
    fs::path out = dir / "out.json";
    RunResult r = RunSalvo("--headless --frames 120 --dump-scene " + out.string() + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Without exceptions, bad JSON comes back as a discarded value, so the next assertion can
    // print the text that failed to parse.
    nlohmann::json dump = nlohmann::json::parse(ReadFile(out), nullptr, false);
    ASSERT_FALSE(dump.is_discarded()) << ReadFile(out);
    ASSERT_TRUE(dump.contains("objects"));
    EXPECT_TRUE(dump["objects"].is_array());
    for (const auto& o : dump["objects"]) {
        EXPECT_TRUE(o.contains("name"));
        EXPECT_TRUE(o["position"].is_array());
        EXPECT_TRUE(o["components"].is_array());
    }
}

TEST_F(AppTest, WithoutDisplayOrHeadlessItSaysSoInOneLineAndExitsWith2) {
    // Unsetting these variables hides the desktop's display, so the outcome is the same on a
    // workstation and on a server.
    RunResult r = RunSalvo("--frames 1" + DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
    // One newline in the output means one line of message, with no usage text after it.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST_F(AppTest, BadFlagsAreRefusedAndHelpExitsCleanly) {
    EXPECT_EQ(RunSalvo("--help").exitCode, 0);
    EXPECT_NE(RunSalvo("--headless --frames -3").exitCode, 0);
    EXPECT_NE(RunSalvo("--headless --window 12by9").exitCode, 0);
    EXPECT_NE(RunSalvo("--headless --no-such-flag").exitCode, 0);
}

TEST_F(AppTest, LogFileLinesCarryLevelAndFrame) {
    fs::path log = dir / "run.log";
    fs::path input = dir / "input.txt";
    // The unknown event sits on the second line, hence the ":2:" expected in the warning. The run
    // still exits with 0, so a bad line doesn't end it.
    std::ofstream(input) << "0.1 down 10 20\n0.2 sideways 1 1\n0.3 up 10 20\n";
    RunResult r = RunSalvo("--headless --seconds 0.5 --input " + input.string() + " --log " + log.string() + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string text = ReadFile(log);
    EXPECT_NE(text.find("warning: " + input.string() + ":2: unknown event 'sideways'"), std::string::npos) << text;
    // Half a second gives 30 frames, at 1/60 s a frame.
    EXPECT_NE(text.find("] info: salvo stopped after 30 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("[30] info: salvo stopped"), std::string::npos) << "each line carries its frame number";
}

}  // namespace
