// The real binary's --battle: a battle at a chosen stage and node, for screenshots and tests. Bad
// values are refused by name before anything opens; a run leaves the saved record and the kept
// replays exactly as they were, however the battle goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "GameCopy.h"
#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using e2e::ChildRun;
using e2e::RunSalvo;

constexpr const char* HANG_GUARD = "timeout -s KILL 120";

class BattleFlag : public e2e::GameCopyTest {
protected:
    BattleFlag() : GameCopyTest("battle-flag") {}
    std::string DataDir() const { return " --data-dir " + data.string(); }
    std::string StoreBytes() const {
        return e2e::ReadFile(data / "prefs.sqlite") + e2e::ReadFile(data / "prefs.sqlite-wal");
    }
};

TEST_F(BattleFlag, BadValuesAreRefusedByName) {
    struct Case {
        const char* args;
        const char* says;
    };
    const Case cases[] = {
        {"--battle x", "the stage: expected a number from 1 to 30, got 'x'"},
        {"--battle 0", "the stage: '0' is out of range"},
        {"--battle 31", "the stage: '31' is out of range; expected a number from 1 to 30"},
        {"--battle 2.5", "the stage: expected a whole number"},
        {"--battle nan:2", "the stage: 'nan' is not a number"},
        {"--battle :3", "the stage: expected a number"},
        {"--battle 30:", "the node: expected a number from 1 to 99, got ''"},
        {"--battle 30:0", "the node: '0' is out of range"},
        {"--battle 30:inf", "the node: 'inf' is not a finite number"},
        {"--battle 30:1:2", "the node: expected a number from 1 to 99, got '1:2'"},
        {"--left-handed", "--left-handed requires --battle"},
        {"--battle 5 --record r.salvoreplay", "excludes --battle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ChildRun run = RunSalvo(std::string("--headless --frames 5 ") + c.args + DataDir(), HANG_GUARD);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_LT(run.output.size(), 400u) << run.output;
    }
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite")) << "a refused flag opens nothing";
}

// The stage's node count is known once it has loaded: a node past it ends the run with code 2 and
// says what the stage has.
TEST_F(BattleFlag, ANodeTheStageDoesNotHaveEndsTheRunSayingWhatItHas) {
    const ChildRun run =
        RunSalvo("--headless --seconds 30 --battle 30:99 --assets " + store.string() + DataDir(), HANG_GUARD);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("salvo: --battle 30:99: stage 30 has "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(" nodes, not 99"), std::string::npos) << run.output;
}

// --seconds and --screenshot-at count from the press of Play: the run stops a second of battle (60
// frames of the headless clock) after the frame Play was pressed on, and a
// picture asked for past the run's end is named in a warning, one before it is not.
TEST_F(BattleFlag, SecondsAndPicturesCountFromThePressOfPlay) {
    const ChildRun run =
        RunSalvo("--headless --battle 5 --seconds 1 --screenshot-at 0.5:" + (dir / "in.png").string() +
                     " --screenshot-at 3:" + (dir / "after.png").string() + " --assets " + store.string() + DataDir(),
                 HANG_GUARD);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::smatch play, stop;
    ASSERT_TRUE(std::regex_search(run.output, play, std::regex("\\[(\\d+)\\] info: battle: stage 5 starts")))
        << run.output;
    ASSERT_TRUE(std::regex_search(run.output, stop, std::regex("salvo stopped after (\\d+) frames"))) << run.output;
    EXPECT_NEAR(std::stoi(stop[1].str()), std::stoi(play[1].str()) + 60, 1) << run.output;
    EXPECT_NE(run.output.find("no screenshot at 3.000000 s written to " + (dir / "after.png").string() +
                              ": the run ended before it"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("in.png: the run ended"), std::string::npos) << run.output;
}

// Autoplay fights the fortress node of stage 30 on a fresh vessel to its end and the payout is
// made, all on the store in memory: the record on disk and the kept replays stay as they were.
TEST_F(BattleFlag, ABattleFoughtToItsEndLeavesTheSavedRecordAndTheReplaysAsTheyWere) {
    {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", R"({"sound":false,"vibrate":false,"BGM":false,"tutorial":false,"skinUsed":0,)"
                                 R"("weaponUsed":0,"totalSkin":0,"totalWeapon":0,"level":4,"money":321,)"
                                 R"("upgradeIncome":2,"upgradeHP":2,"upgradeReload":1})");
        ASSERT_TRUE(prefs.Flush());
    }
    const std::string before = StoreBytes();
    const ChildRun run =
        RunSalvo("--headless --seconds 600 --autoplay --autoplay-stages 1 --seed 5 --battle 30:8 --assets " +
                     store.string() + DataDir(),
                 HANG_GUARD);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("battle: stage 30 starts at node 8"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("autoplay: played 1 stages"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("payout: coin 1 of"), std::string::npos) << "the battle's reward is paid\n" << run.output;
    EXPECT_EQ(StoreBytes(), before) << "the saved record is never written";
    EXPECT_FALSE(fs::exists(data / "replays")) << "a chosen battle is not kept as a replay";
}

}  // namespace
