#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/core/AssetNames.h"

// What the command line asks of one run of the game.
struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::optional<std::uint64_t> seed;
    std::string inputFile;
    std::string logFile;
    std::string dumpSceneFile;
    std::string screenshotFile;
    std::string scene = game::AssetNames::MAIN_SCENE;
    std::string dataDir;
    std::string assetsDir;
    int windowWidth = 540;
    int windowHeight = 1170;
    bool fullScreen = false;
    // --autoplay: the game plays itself through touch events (game/autoplay).
    bool autoplay = false;
    float autoplaySkill = 1.0f;
    int autoplayStages = 0;
    // --record FILE: the last battle of the run, as a replay file; --replay FILE: plays one again.
    std::string recordFile;
    std::string replayFile;
    // --battle STAGE[:NODE]: one battle at that stage, begun at that node (from 1), on a store in
    // memory; --left-handed: that battle in the left-handed layout.
    int battleStage = 0;
    int battleNode = 1;
    bool leftHanded = false;
    // --fill-stats: the 3D pass's fragments per screen pixel, logged at exit (desktop GL).
    bool fillStats = false;
    // --screenshot-at T:FILE, repeatable: the frame shown at T seconds of the game clock.
    std::vector<std::pair<double, std::string>> screenshotsAt;
};

// Parses argv; returns an exit code to stop with (0 after --help, 2 on bad flags), or nothing to run.
std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& options);
