// A battle of the real game, recorded while autoplay's touches play it, then played again from its
// replay file by a second run of the binary: the same ending to the frame, the saved record untouched,
// and a changed stage noticed at the frame where the battle parts from its recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "GameCopy.h"
#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

class ReplayTest : public e2e::GameCopyTest {
protected:
    ReplayTest() : GameCopyTest("replay") {}

    fs::path recording = dir / "battle.salvoreplay";

    void SeedLevel(int level) {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", R"({"sound":false,"vibrate":false,"BGM":false,"tutorial":false,"skinUsed":0,)"
                                 R"("weaponUsed":0,"totalSkin":0,"totalWeapon":0,"level":)" +
                                     std::to_string(level) +
                                     R"(,"money":100,"upgradeIncome":3,"upgradeHP":2,"upgradeReload":1})");
        ASSERT_TRUE(prefs.Flush());
    }

    // One battle played by autoplay's touches, recorded; the summary the recorder logged.
    std::string RecordOneBattle() {
        const e2e::ChildRun run =
            e2e::RunSalvo("--headless --autoplay --autoplay-stages 1 --seconds 900 --seed 3 --assets " +
                          store.string() + " --data-dir " + data.string() + " --record " + recording.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::smatch found;
        EXPECT_TRUE(std::regex_search(run.output, found,
                                      std::regex("recorded the battle of stage \\d+: ([^\\n]*), \\d+ frames")))
            << run.output;
        return found.empty() ? "" : found[1].str();
    }

    e2e::ChildRun Replay(const fs::path& assets) {
        return e2e::RunSalvo("--headless --replay " + recording.string() + " --assets " + assets.string() +
                             " --data-dir " + data.string());
    }

    std::string StoreBytes() const {
        return e2e::ReadFile(data / "prefs.sqlite") + e2e::ReadFile(data / "prefs.sqlite-wal");
    }
};

struct Stage {
    int level;
    const char* why;
};

class ReplayStages : public ReplayTest, public ::testing::WithParamInterface<Stage> {};

TEST_P(ReplayStages, PlaysTheRecordedBattleAgainToTheSameEndAndLeavesTheRecordAsItWas) {
    SeedLevel(GetParam().level);
    const std::string recorded = RecordOneBattle();
    ASSERT_FALSE(recorded.empty());
    EXPECT_TRUE(fs::exists(data / "replays" / "battle-0.salvoreplay")) << "the battle is kept beside the record";
    const std::string before = StoreBytes();

    const e2e::ChildRun replay = Replay(store);
    EXPECT_EQ(replay.exitCode, 0) << replay.output;
    // "won, kills K, hits H, volleys V, reward R, decided at frame D": every figure must agree, and
    // every checksum on the way (a differing one would have stopped the replay before its end).
    EXPECT_NE(replay.output.find("replay: matched its recording to frame "), std::string::npos) << replay.output;
    EXPECT_NE(replay.output.find(": " + recorded + "\n"), std::string::npos) << "recorded: " << recorded << "\n"
                                                                             << replay.output;
    EXPECT_EQ(StoreBytes(), before) << "a replay never writes the saved record";
    EXPECT_EQ(replay.output.find("replay: recorded the battle"), std::string::npos) << "a replay is not recorded again";
}

INSTANTIATE_TEST_SUITE_P(ThreeStages, ReplayStages,
                         ::testing::Values(Stage{1, "the first stage"}, Stage{6, "a stage of rammers and cargo"},
                                           Stage{10, "the first fortress and its escorts"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The stage's vessels take one more hit point each in the store the replay runs on: the first shell
// that lands leaves them with other hit points than the recording, and the replay stops there.
TEST_F(ReplayTest, AChangedRuleStopsTheReplayAtTheFrameWhereItParted) {
    SeedLevel(1);
    ASSERT_FALSE(RecordOneBattle().empty());
    const fs::path changed = dir / "changed";
    fs::copy(store, changed, fs::copy_options::recursive);
    const fs::path stage = changed / "Prefabs" / "Stages" / "Stage1.json";
    const std::string text = e2e::ReadFile(stage);
    const std::string tougher = std::regex_replace(text, std::regex("\"hp\": 60\\b"), "\"hp\": 61");
    ASSERT_NE(tougher, text);
    std::ofstream(stage, std::ios::binary | std::ios::trunc) << tougher;

    const e2e::ChildRun replay = Replay(changed);
    EXPECT_EQ(replay.exitCode, 1) << replay.output;
    std::smatch found;
    ASSERT_TRUE(std::regex_search(replay.output, found, std::regex("parted from its recording at frame (\\d+)")))
        << replay.output;
    EXPECT_GT(std::stoi(found[1].str()), 0);
    EXPECT_EQ(replay.output.find("matched its recording"), std::string::npos);
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* said;
};

TEST_F(ReplayTest, AFileThatIsNotAWholeReplayIsRefusedWithItsReason) {
    SeedLevel(1);
    ASSERT_FALSE(RecordOneBattle().empty());
    const std::string good = e2e::ReadFile(recording);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x20;
    const BadFile cases[] = {
        {"empty", "", "not a replay file"},
        {"text", "0.5 down 10 10\n", "not a replay file"},
        {"truncated", good.substr(0, good.size() / 2), "damaged"},
        {"flipped", flipped, "damaged"},
        {"oversized", good + std::string(1024 * 1024, 'x'), "larger than"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / (std::string(c.name) + ".salvoreplay");
        std::ofstream(file, std::ios::binary) << c.bytes;
        const e2e::ChildRun run =
            e2e::RunSalvo("--headless --replay " + file.string() + " --data-dir " + data.string());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("refused: " + std::string(c.said)), std::string::npos) << run.output;
    }
}

}  // namespace
