// Flags a careless or hostile caller may pass to the real binary: each is refused or handled with a
// clear message, never a crash, a hang or a quiet success.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SalvoProcess.h"

namespace {

namespace fs = std::filesystem;
using e2e::ChildRun;
using e2e::RunSalvo;

// A run that blocks instead of refusing would hang the suite: `timeout` turns that into exit 124.
constexpr const char* HANG_GUARD = "timeout -s KILL 120";

// Gives a test a scratch folder for its inputs, outputs and data. Tests pass DataDir unless the
// data folder flag is itself under test.
class HostileFlagsTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("salvo-hostile-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string DataDir() const { return " --data-dir " + (dir / "data").string(); }
};

TEST_F(HostileFlagsTest, InputThatIsNotARegularFileIsRefusedAtOnce) {
    // Opening a FIFO for reading blocks until a writer comes, and none does here. /dev/zero opens
    // at once but never ends, so reading it whole would use up memory. The two cover both ways in
    // which a special file could stall a run.
    const fs::path fifo = dir / "events.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& input : {fifo.string(), std::string("/dev/zero")}) {
        const ChildRun run = RunSalvo("--headless --frames 5 --input " + input + DataDir(), HANG_GUARD);
        EXPECT_EQ(run.exitCode, 2) << input << ":\n" << run.output;
        EXPECT_NE(run.output.find("not a regular file"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("bad_alloc"), std::string::npos) << run.output;
    }
}

TEST_F(HostileFlagsTest, AnOversizedInputIsReadUpToItsCapAndTheRunGoesOn) {
    const fs::path input = dir / "huge.txt";
    {
        // The inner scope closes the stream, so the whole file is on disk before the game starts.
        std::ofstream out(input, std::ios::binary);
        // A line is 117 bytes: 16 up to the '#', 100 of padding and the newline. 50000 of them
        // make 5.85 MB.
        const std::string line = "0.1 move 10 10 #" + std::string(100, 'x') + "\n";
        for (int i = 0; i < 50000; ++i) out << line;  // about 6 MB
    }
    const ChildRun run = RunSalvo("--headless --frames 5 --input " + input.string() + DataDir(), HANG_GUARD);
    // Unlike a file of the wrong kind, an oversized one only earns a message, and the run still
    // succeeds.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("is larger than"), std::string::npos) << run.output;
}

TEST_F(HostileFlagsTest, EmptyPathFlagsAreRefusedBeforeAnythingOpens) {
    // Where the real save folder would be: it must stay untouched.
    const fs::path home = dir / "home";
    // Both variables point below the scratch folder, so even a run that wrongly fell back to the
    // default save location would leave the user's own saves alone.
    const std::string env =
        std::string(HANG_GUARD) + " env HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "share").string();
    for (const char* flag : {"--data-dir", "--log", "--screenshot", "--dump-scene", "--scene", "--input"}) {
        const ChildRun run = RunSalvo(std::string("--headless --frames 1 ") + flag + " ''", env);
        EXPECT_EQ(run.exitCode, 2) << flag << ":\n" << run.output;
        // The message has to name the offending flag as well as say that its value is empty.
        EXPECT_NE(run.output.find(flag), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("empty"), std::string::npos) << run.output;
    }
    // The test itself never creates this folder, so its existence would mean that one of the runs
    // did.
    EXPECT_FALSE(fs::exists(home)) << "an empty --data-dir opened the real save folder";
}

// CLI11's own range checks let NaN through (it compares false both ways), and then --fixed-dt nan
// never reaches the menu, --seconds nan never stops, --autoplay-skill nan plays. Every number flag
// must refuse NaN and infinities at once, naming itself and the value.
TEST_F(HostileFlagsTest, EveryNumberFlagRefusesNaNAndInfinities) {
    struct Case {
        const char* flag;
        const char* value;
        const char* says;
    };
    const Case cases[] = {
        {"--frames", "nan", "not a number"},
        {"--frames", "inf", "not a finite number"},
        {"--seconds", "nan", "not a number"},
        {"--seconds", "inf", "not a finite number"},
        {"--seconds", "-inf", "not a finite number"},
        {"--fixed-dt", "nan", "not a number"},
        {"--fixed-dt", "NaN", "not a number"},
        {"--fixed-dt", "infinity", "not a finite number"},
        {"--seed", "nan", "not a number"},
        {"--seed", "inf", "not a finite number"},
        {"--autoplay-skill", "nan", "not a number"},
        {"--autoplay-skill", "-nan", "not a number"},
        {"--autoplay-skill", "inf", "not a finite number"},
        {"--autoplay-stages", "nan", "not a number"},
        {"--autoplay-stages", "inf", "not a finite number"},
        {"--seconds", "1e999", "not a finite number"},
        // A fraction where a count is meant, and bounds stated in a few digits, not the type's range.
        {"--frames", "2.5", "whole number"},
        {"--frames", "0", "out of range; expected a number from 1 to"},
        {"--autoplay-skill", "1.5", "from 0 to 1"},
        {"--fixed-dt", "0", "from 0.0001 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + " " + c.value);
        const ChildRun run =
            RunSalvo(std::string("--headless --autoplay ") + c.flag + " " + c.value + DataDir(), HANG_GUARD);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.flag), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(std::string("'") + c.value + "'"), std::string::npos) << run.output;
        EXPECT_LT(run.output.size(), 400u) << run.output;
    }
    for (const char* shot : {"nan:shot.png", "inf:shot.png"}) {
        const ChildRun run =
            RunSalvo(std::string("--headless --frames 1 --screenshot-at ") + shot + DataDir(), HANG_GUARD);
        EXPECT_EQ(run.exitCode, 2) << shot << ":\n" << run.output;
        EXPECT_NE(run.output.find("--screenshot-at"), std::string::npos) << run.output;
    }
    // The same flags with sound values still run.
    const ChildRun fine =
        RunSalvo("--headless --frames 2 --seconds 5 --fixed-dt 0.02 --seed 7 --autoplay-skill 0.5 --autoplay-stages 1" +
                     DataDir(),
                 HANG_GUARD);
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
}

TEST_F(HostileFlagsTest, ALogFileThatCannotBeWrittenIsSaidAndTheLogGoesOnToStandardError) {
    const ChildRun run = RunSalvo("--headless --frames 3 --log /dev/full" + DataDir(), HANG_GUARD);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot write the log file '/dev/full': No space left on device"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("salvo stopped after 3 frames"), std::string::npos) << run.output;
}

TEST_F(HostileFlagsTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // On Linux /dev/full opens normally and fails writes with "no space left", so the error
    // appears only while the picture is being written.
    const ChildRun full =
        e2e::RunSalvoOffscreen("--scene Scenes/Nowhere --frames 3 --window 64x64 --screenshot /dev/full" + DataDir());
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("no screenshot written to '/dev/full'"), std::string::npos) << full.output;

    // The same run with an ordinary target succeeds, which pins the failure above on the target
    // and not on the scene name or the window size.
    const fs::path shot = dir / "shot.png";
    const ChildRun fine = e2e::RunSalvoOffscreen("--scene Scenes/Nowhere --frames 3 --window 64x64 --screenshot " +
                                                 shot.string() + DataDir());
    EXPECT_EQ(fine.exitCode, 0) << fine.output;
    EXPECT_GT(fs::file_size(shot), 0u);
}

// A scene that cannot load leaves the player a notice on screen, not an empty picture, and the app
// runs on to its stop condition.
TEST_F(HostileFlagsTest, ASceneThatCannotLoadShowsANoticeAndTheAppRunsOn) {
    const ChildRun run = e2e::RunSalvoOffscreen("--scene Scenes/Nowhere --frames 30 --window 360x640" + DataDir());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("scene 'Scenes/Nowhere' not loaded"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("notice (error) app.scene: The game could not load"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("salvo stopped after 30 frames"), std::string::npos) << run.output;
}

}  // namespace
