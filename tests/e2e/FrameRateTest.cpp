// The battery saver caps the game at 30 frames a second; the battle keeps its rules at that rate:
// the same seeded autoplay (the same touch decisions from the same game state) plays the first
// stages at 30 and at 60 frames a second to the same end.
#include <filesystem>
#include <string>
#include <vector>

#include "JourneyWorld.h"

namespace {

using e2e::JourneyWorld;

struct Outcome {
    std::vector<std::string> battles;  // "stage N won: kills K, purse P" in order
    std::string summary;               // the autoplay summary up to its frame count
    nlohmann::json record;
};

class FrameRate : public JourneyWorld {
protected:
    Outcome PlayAt(const char* frameSeconds) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        const e2e::ChildRun run =
            Play(std::string("--autoplay --autoplay-stages 2 --seed 7 --seconds 200 --fixed-dt ") + frameSeconds);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Outcome outcome;
        for (const auto& m : Matches(R"(stage \d+ (won|lost): kills \d+, purse \d+)")) outcome.battles.push_back(m[0]);
        const auto summary = Matches(R"(summary: (won \d+, lost \d+, level \d+, money \d+, weapon \d+, defense \d+))");
        if (!summary.empty()) outcome.summary = summary.back()[1];
        outcome.record = Record();
        return outcome;
    }
};

TEST_F(FrameRate, ABattleAtThirtyFramesEndsAsAtSixty) {
    const Outcome thirty = PlayAt("0.0333333333");
    const Outcome sixty = PlayAt("0.0166666667");
    ASSERT_EQ(sixty.battles.size(), 2u) << "two battles played";
    EXPECT_EQ(thirty.battles, sixty.battles);
    EXPECT_FALSE(sixty.summary.empty());
    EXPECT_EQ(thirty.summary, sixty.summary);
    EXPECT_EQ(thirty.record, sixty.record) << "the same progress saved";
}

}  // namespace
