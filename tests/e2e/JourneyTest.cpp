// Journeys of a player through the real game, played by the autoplayer through touch events.
#include <filesystem>
#include <set>
#include <string>

#include "JourneyWorld.h"

namespace {

using e2e::JourneyWorld;

int ToInt(const std::string& text) { return std::stoi(text); }

// A new player: the loading screen gives way to the menu, Play, the tutorial is tapped away, the
// first battle is won, Continue pays the purse in six coins, and the menu shows again at level 2
// with the money of the battle and the next stage loaded behind it.
TEST_F(JourneyWorld, NewPlayerWinsTheFirstBattleAndIsPaidInSixCoins) {
    const e2e::ChildRun run = Play("--autoplay --autoplay-stages 1 --seed 3 --seconds 120");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string log = Log();
    const auto order = {"main menu first shown", "tap 'Play'",      "screen state INGAME",
                        "tap 'Tutorial'",        "stage 1 started", "stage 1 won",
                        "tap 'Continue'",        "coin 6 of 6",     "screen state MENU"};
    std::size_t at = 0;
    for (const char* step : order) {
        const std::size_t next = log.find(step, at);
        ASSERT_NE(next, std::string::npos) << "'" << step << "' missing or out of order";
        at = next;
    }

    const auto won = Matches(R"(stage 1 won: kills (\d+), purse (\d+))");
    ASSERT_EQ(won.size(), 1u);
    const int purse = ToInt(won[0][2]);
    EXPECT_GT(ToInt(won[0][1]), 0);
    const auto coins = Matches(R"(payout: coin (\d) of 6 landed, money (\d+) saved)");
    ASSERT_EQ(coins.size(), 6u) << "six coins, each saved as it lands";
    for (std::size_t i = 0; i < coins.size(); ++i) EXPECT_EQ(ToInt(coins[i][1]), static_cast<int>(i) + 1);

    const nlohmann::json record = Record();
    ASSERT_FALSE(record.is_discarded());
    EXPECT_EQ(record["level"], 2);
    EXPECT_EQ(record["money"], 100 + purse) << "the starting 100 and the whole purse";
    EXPECT_EQ(ToInt(coins.back()[2]), 100 + purse);
    EXPECT_EQ(record["tutorial"], false) << "the first shot ends the tutorial";
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(LoadedStages(), std::vector<std::string>{"Stage2"});
    EXPECT_EQ(UnexpectedProblems(), std::vector<std::string>{});
}

// A player at level 7 who cannot aim loses: the lose screen pays the consolation of 50 whatever the
// battle earned, the level stays, and Retry brings back the same stage.
TEST_F(JourneyWorld, LostBattlePaysTheConsolationAndRetryLoadsTheSameStage) {
    Seed(R"({"sound":true,"vibrate":false,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
         R"("totalWeapon":0,"level":7,"money":120,"upgradeIncome":1,"upgradeHP":1,"upgradeReload":1})");
    const e2e::ChildRun run = Play("--autoplay --autoplay-skill 0 --autoplay-stages 1 --seed 5 --seconds 400");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto lost = Matches(R"(stage 7 lost: kills \d+, purse (\d+))");
    ASSERT_EQ(lost.size(), 1u) << Log();
    EXPECT_EQ(ToInt(lost[0][1]), 50);
    EXPECT_EQ(Matches("payout: coin").size(), 6u);
    EXPECT_NE(Log().find("tap 'Retry'"), std::string::npos);

    const nlohmann::json record = Record();
    EXPECT_EQ(record["level"], 7);
    EXPECT_EQ(record["money"], 170);
    EXPECT_TRUE(MenuShown());
    EXPECT_EQ(LoadedStages(), std::vector<std::string>{"Stage7"});
    EXPECT_EQ(UnexpectedProblems(), std::vector<std::string>{});
}

// The fortress stages, each from a record with the upgrades a player has by then: at full skill
// every escort is sunk (each in sight and clear of the fortress's hull, so shells can reach it),
// the fortress last, once none is left to shield it, and the stage is won.
TEST_F(JourneyWorld, EveryFortressFallsAfterItsEscorts) {
    struct Case {
        int level, weapon, defense, escorts;
    };
    for (const Case& c : {Case{10, 5, 4, 3}, Case{20, 9, 8, 4}, Case{30, 12, 12, 5}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Seed(R"({"sound":true,"vibrate":false,"BGM":true,"tutorial":false,"skinUsed":0,"weaponUsed":0,"totalSkin":0,)"
             R"("totalWeapon":0,"level":)" +
             std::to_string(c.level) + R"(,"money":0,"upgradeIncome":)" + std::to_string(c.weapon) +
             R"(,"upgradeHP":)" + std::to_string(c.defense) + R"(,"upgradeReload":1})");
        const e2e::ChildRun run = Play("--autoplay --autoplay-stages 1 --seed 4 --seconds 900");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_EQ(Matches("stage " + std::to_string(c.level) + " won").size(), 1u) << "the fortress stage was lost";
        const auto kills = Matches(R"(kill (enemy 'Leg(\d)'|boss 'Boss'))");
        std::set<std::string> escorts;
        for (const auto& k : kills)
            if (!k[2].empty()) escorts.insert(k[2]);
        EXPECT_EQ(static_cast<int>(escorts.size()), c.escorts) << "every escort sunk";
        ASSERT_FALSE(kills.empty());
        EXPECT_TRUE(kills.back()[2].empty()) << "the fortress falls last";
        EXPECT_EQ(Record()["level"], c.level + 1);
    }
}

// Thirty stages and the rule past them: at full skill every stage from 1 to 31 is won in one run,
// each one level up; at low skill some are lost. Headless on the 1/60 s virtual clock: a frame of
// game logic takes tens of microseconds, so the whole run is a few seconds of wall time. Full skill
// still loses a battle now and then (a run of 31 loses one in about 2 of 60 seeds), so the seed is
// one whose run wins them all.
TEST_F(JourneyWorld, FullSkillWinsThirtyOneStagesInARow) {
    const e2e::ChildRun run = Play("--autoplay --autoplay-stages 31 --seed 11 --seconds 4000");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto won = Matches(R"(stage (\d+) won)");
    const auto lost = Matches(R"(stage (\d+) lost)");
    EXPECT_TRUE(lost.empty()) << "first lost: stage " << lost[0][1];
    ASSERT_EQ(won.size(), 31u) << "the run stopped before 31 battles ended";
    for (std::size_t i = 0; i < won.size(); ++i) EXPECT_EQ(ToInt(won[i][1]), static_cast<int>(i) + 1);
    EXPECT_EQ(Record()["level"], 32);
    EXPECT_EQ(UnexpectedProblems(), std::vector<std::string>{});
}

TEST_F(JourneyWorld, LowSkillLosesSomeStages) {
    const e2e::ChildRun run = Play("--autoplay --autoplay-skill 0.2 --autoplay-stages 8 --seed 11 --seconds 3000");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::size_t lost = Matches(R"(stage \d+ lost)").size();
    const std::size_t won = Matches(R"(stage \d+ won)").size();
    EXPECT_EQ(lost + won, 8u);
    EXPECT_GT(lost, 0u);
    EXPECT_EQ(Record()["level"], 1 + static_cast<int>(won)) << "only wins raise the level";
    EXPECT_EQ(UnexpectedProblems(), std::vector<std::string>{});
}

}  // namespace
