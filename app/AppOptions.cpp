/*
 * Turns the command line into an AppOptions, or into an exit code that ends the run before it
 * starts. Flags are bound to fields of the options or to locals, and CLI11 runs the validators
 * built here on each value's text while it parses. What the validators don't cover (the window
 * size, timed screenshots, sources of input that clash with a replay) is checked after the parse,
 * and the locals are copied over last. A refusal can leave the options partly filled, so the
 * caller has to stop when it gets a code.
 */
#include "AppOptions.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "game/core/Const.h"

namespace {

// The fourth conversion exists only to catch trailing text: "540x1170" yields exactly 3
// conversions, "540x1170p" yields 4 and is refused, "540x" yields 2. The outputs are written only
// after each check has passed, so a refused size leaves the caller's defaults in place.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0;
    int h = 0;
    char x = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// A path flag given an empty value would fall back to its default (the real save folder, the
// standard assets) without a word: refuse it instead.
const CLI::Validator NON_EMPTY(
    [](std::string& value) { return value.empty() ? std::string("an empty value is not a path") : std::string(); },
    "PATH");

// Whole bounds are printed without an exponent: 1e15 reads "1000000000000000" here, where %g would
// give "1e+15".
std::string Shown(double value, bool whole) {
    char text[48];
    std::snprintf(text, sizeof text, whole ? "%.0f" : "%g", value);
    return text;
}

// A number flag's value, checked before CLI11 converts it: its own range checks let NaN through (every
// comparison with NaN is false) and state the type's whole range as a bound ("0 to 1.79769e+308" in
// 300 digits). NaN and infinities are refused by name; a whole-number flag takes no fraction.
CLI::Validator NumberIn(double low, double high, bool whole, const std::string& highShown = "") {
    const std::string range =
        "from " + Shown(low, whole) + " to " + (highShown.empty() ? Shown(high, whole) : highShown);
    // The lambda runs later, during the parse, when this call's arguments are gone, so it captures
    // the bounds and the finished range text by copy.
    return CLI::Validator(
        [=](std::string& value) -> std::string {
            const char* text = value.c_str();
            char* end = nullptr;
            // strtod sets errno on a range error but does not clear it on success, so a stale
            // ERANGE would refuse a good number.
            errno = 0;
            const double number = std::strtod(text, &end);
            // The whole text must be the number: "abc" converts nothing (end stays at text) and
            // "12abc" stops at 'a'.
            if (value.empty() || end == text || *end != '\0')
                return "expected a number " + range + ", got '" + value + "'";
            if (std::isnan(number)) return "'" + value + "' is not a number; expected one " + range;
            if (std::isinf(number) || errno == ERANGE)
                return "'" + value + "' is not a finite number; expected one " + range;
            if (whole && std::floor(number) != number)
                return "expected a whole number " + range + ", got '" + value + "'";
            if (number < low || number > high) return "'" + value + "' is out of range; expected a number " + range;
            return {};
        },
        whole ? "INT" : "NUMBER");
}

// "STAGE[:NODE]": a stage template's number, then optionally the node to begin at, from 1.
constexpr int MAX_NODE = 99;

// Splits at the first colon without judging the parts: "7:3" gives "7" and "3", "7" gives "7" and
// node "1". "7:" gives an empty node and "7:3:2" the node "3:2", both of which BattleChoice
// refuses through NumberIn.
std::pair<std::string, std::string> SplitBattle(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return {text, "1"};
    return {text.substr(0, colon), text.substr(colon + 1)};
}

// Splits the text as the final conversion in ParseAppOptions does, then puts each part through
// NumberIn. An empty string means accepted; the stage is checked first, so its problem is the one
// reported when both parts are bad.
CLI::Validator BattleChoice() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            auto [stage, node] = SplitBattle(value);
            std::string stageText = stage, nodeText = node;
            if (std::string problem = NumberIn(1, game::Const::TOTAL_LEVEL, true)(stageText); !problem.empty())
                return "the stage: " + problem;
            if (std::string problem = NumberIn(1, MAX_NODE, true)(nodeText); !problem.empty())
                return "the node: " + problem;
            return {};
        },
        "STAGE[:NODE]");
}

// "T:FILE": a time of the game clock, then the picture's path.
bool ParseShotAt(const std::string& text, std::pair<double, std::string>& shot) {
    // Only the first colon separates, so the path may hold more of them: "12.5:a:b.png" is time
    // 12.5 and path "a:b.png". A colon at the very end leaves no path and is refused.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    char* end = nullptr;
    const std::string time = text.substr(0, colon);
    // The pair is filled before the time is judged, so its contents count only when the result is
    // true.
    shot.first = std::strtod(time.c_str(), &end);
    shot.second = text.substr(colon + 1);
    // The empty test is needed: for ":a.png" strtod returns 0 with end on the terminator, which
    // would otherwise pass as time 0.
    return !time.empty() && end && *end == '\0' && std::isfinite(shot.first) && shot.first >= 0.0;
}

}  // namespace

std::optional<int> ParseAppOptions(int argc, char** argv, AppOptions& o) {
    CLI::App app{"Salvo: naval artillery for touch screens"};
    std::string window;
    // These locals stand in for optional fields, which must stay empty when their flag is absent:
    // "--seed 0" is a chosen seed, no --seed is none.
    long long frames = 0;
    double seconds = 0;
    double fixedDt = 0;
    std::uint64_t seed = 0;
    app.add_flag("--headless", o.headless, "Run without a window, sound or real clock");
    // Up to 1e15 a double holds every whole number exactly, so checking the count as a double
    // loses nothing.
    auto* framesOpt = app.add_option("--frames", frames, "Stop after N frames")->check(NumberIn(1, 1e15, true));
    auto* secondsOpt = app.add_option("--seconds", seconds, "Stop after S seconds of the game clock")
                           ->check(NumberIn(1e-6, 1e9, false));
    auto* fixedOpt = app.add_option("--fixed-dt", fixedDt, "Advance the clock by exactly S seconds per frame")
                         ->check(NumberIn(1e-4, 1.0, false));
    // The upper bound is passed as text too, because the nearest double is 18446744073709551616,
    // one above the largest 64-bit value, and Shown would print that.
    auto* seedOpt = app.add_option("--seed", seed, "Seed of the random generator")
                        ->check(NumberIn(0, 18446744073709551615.0, true, "18446744073709551615"));
    app.add_option("--input", o.inputFile, "Scripted pointer and key events (x, y from the bottom-left corner)")
        ->check(NON_EMPTY)
        ->check(CLI::ExistingFile);
    app.add_option("--log", o.logFile, "Also write the log to FILE")->check(NON_EMPTY);
    app.add_option("--dump-scene", o.dumpSceneFile, "Write the scene hierarchy as JSON at exit")->check(NON_EMPTY);
    app.add_option("--screenshot", o.screenshotFile, "Write the last frame as PNG")->check(NON_EMPTY);
    app.add_option("--scene", o.scene, "Scene template to run (default Scenes/Main)")->check(NON_EMPTY);
    app.add_option("--data-dir", o.dataDir, "Folder of the preference store")->check(NON_EMPTY);
    app.add_option("--assets", o.assetsDir, "Resource store folder")->check(NON_EMPTY)->check(CLI::ExistingDirectory);
    app.add_option("--window", window, "Window size WxH (default 540x1170)");
    app.add_flag("--fullscreen", o.fullScreen, "Full-screen window");
    std::vector<std::string> shotsAt;
    app.add_option("--screenshot-at", shotsAt, "Write the frame shown at T seconds as PNG (T:FILE, repeatable)");
    app.add_flag(
        "--fill-stats", o.fillStats,
        "Count the fragments the 3D pass shades; log the busiest frame's and the mean per screen pixel at exit");
    app.add_flag("--autoplay", o.autoplay, "The game plays itself through touch events");
    app.add_option("--autoplay-skill", o.autoplaySkill, "How well autoplay aims and times, 0..1 (default 1)")
        ->check(NumberIn(0.0, 1.0, false));
    app.add_option("--autoplay-stages", o.autoplayStages, "Stop once autoplay has ended N battles")
        ->check(NumberIn(1, 1e9, true));
    auto* recordOpt =
        app.add_option("--record", o.recordFile, "Write the run's last battle to FILE as a replay")->check(NON_EMPTY);
    auto* replayOpt = app.add_option("--replay", o.replayFile, "Play the battle recorded in FILE again")
                          ->check(NON_EMPTY)
                          ->check(CLI::ExistingFile);
    // A replay feeds the recorded touches: no other source of input may join them.
    replayOpt->excludes(recordOpt);
    std::string battle;
    auto* battleOpt =
        app.add_option(
               "--battle", battle,
               "One battle at stage STAGE (1.." + std::to_string(game::Const::TOTAL_LEVEL) +
                   "), begun at its node NODE (from 1; default 1), on a store in memory (the saved record is never "
                   "read or written)")
            ->check(BattleChoice());
    // CLI11 makes an exclusion mutual, so the order of the flags on the command line doesn't
    // matter.
    battleOpt->excludes(replayOpt)->excludes(recordOpt);
    app.add_flag("--left-handed", o.leftHanded, "With --battle: the left-handed layout")->needs(battleOpt);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end cleanly; every refused flag ends with the documented code 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (!window.empty() && !ParseWindowSize(window, o.windowWidth, o.windowHeight)) {
        std::fprintf(stderr, "--window: expected WxH, e.g. 540x1170, got '%s'\n", window.c_str());
        return 2;
    }
    for (const std::string& text : shotsAt) {
        std::pair<double, std::string> shot;
        if (!ParseShotAt(text, shot)) {
            std::fprintf(stderr, "--screenshot-at: expected T:FILE, e.g. 12.5:/tmp/shot.png, got '%s'\n", text.c_str());
            return 2;
        }
        o.screenshotsAt.push_back(shot);
    }
    if (!o.replayFile.empty() && (o.autoplay || !o.inputFile.empty())) {
        std::fprintf(stderr, "--replay plays the recorded touches: it cannot be combined with --autoplay or --input\n");
        return 2;
    }
    // Non-empty text has already passed BattleChoice, so both parts convert whole and in range.
    // They are read with strtod as in the check, so a node of "1e1" is 10 in both places. Without
    // --battle the stage stays 0, which the run takes as no chosen battle.
    if (!battle.empty()) {
        const auto [stage, node] = SplitBattle(battle);
        o.battleStage = static_cast<int>(std::strtod(stage.c_str(), nullptr));
        o.battleNode = static_cast<int>(std::strtod(node.c_str(), nullptr));
    }
    // An option tests true only if it was given, so an absent flag leaves its field without a
    // value.
    if (*framesOpt) o.frames = frames;
    if (*secondsOpt) o.seconds = seconds;
    if (*fixedOpt) o.fixedDt = fixedDt;
    if (*seedOpt) o.seed = seed;
    return std::nullopt;
}
