// The effects showcase on the real binary: every effect template loads and plays without a warning,
// and a sinking ship's debris splashes into the sea a handful of times, not once per piece.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "SalvoProcess.h"

namespace {

namespace fs = std::filesystem;

class EffectsScene : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("salvo-effects-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the scene for `frames` frames of 1/60 s; the scene dump at the end.
    nlohmann::json Run(int frames, std::string& log) {
        const fs::path dump = dir / "scene.json";
        const fs::path logFile = dir / "run.log";
        const e2e::ChildRun run =
            e2e::RunSalvo("--headless --scene Scenes/Effects --frames " + std::to_string(frames) + " --data-dir " +
                          (dir / "data").string() + " --log " + logFile.string() + " --dump-scene " + dump.string());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        log = e2e::ReadFile(logFile);
        return nlohmann::json::parse(e2e::ReadFile(dump), nullptr, false);
    }
};

// Objects of that name that show (the effects' pooled copies wait hidden).
int CountNamed(const nlohmann::json& dump, const std::string& name) {
    int count = 0;
    for (const auto& o : dump["objects"])
        if (o.value("name", "") == name && o.value("activeInHierarchy", false)) ++count;
    return count;
}

// Effect k of the showcase starts at 3k seconds; "Ship_Explode" is the fifth (k = 4).
TEST_F(EffectsScene, SinkingShipDebrisSplashesAFewTimes) {
    std::string log;
    const nlohmann::json dump = Run(static_cast<int>((12.0 + 2.8) * 60), log);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(CountNamed(dump, "Ship_Explode"), 1);
    const int splashes = CountNamed(dump, "Water_Splash");
    EXPECT_GE(splashes, 4) << "the debris has landed";
    EXPECT_LE(splashes, 12) << "splashes stop once four points are recorded";
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
}

// The showcase plays one effect at a time, so it keeps a copy or a few of each effect (shown or
// hidden), not the busiest battle's pools of hundreds; two full rounds never run a pool dry (a pool
// that grows says so in a warning).
TEST_F(EffectsScene, PoolsHoldOnlyWhatOneEffectAtATimeNeeds) {
    std::string log;
    const nlohmann::json dump = Run(2 * 13 * 3 * 60, log);
    ASSERT_FALSE(dump.is_discarded());
    const char* effects[] = {"Cannon_Fire",  "Water_Splash", "Shell_Splash", "Explode",    "Impact_Explosion",
                             "Ship_Explode", "AddHP",        "AddMoney",     "AddMoney_0", "AddMoney_1",
                             "AddMoney_2",   "Upgrade_Red",  "Upgrade_Blue"};
    int copies = 0;
    for (const char* effect : effects) {
        int made = 0;
        for (const auto& o : dump["objects"])
            if (o.value("name", "") == effect) ++made;
        EXPECT_GE(made, 1) << effect << " is pooled";
        copies += made;
    }
    EXPECT_LE(copies, 20);
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
}

// A full round of the thirteen effects, then the first again: nothing any template does warns.
TEST_F(EffectsScene, EveryEffectPlaysWithoutAWarning) {
    std::string log;
    const nlohmann::json dump = Run(13 * 3 * 60 + 30, log);
    ASSERT_FALSE(dump.is_discarded());
    EXPECT_EQ(CountNamed(dump, "Cannon_Fire"), 1) << "the round starts again";
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
    EXPECT_EQ(log.find("error"), std::string::npos) << log;
}

}  // namespace
