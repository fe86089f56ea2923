// A broken clip in the game's folder: the game warns, plays on without it, and leaves nothing behind.
// Its loader threads decode the clip; SDL keeps the text of the failed decode per thread and frees it
// only on threads it made, so the sanitizer build reported a leak at every exit until the threads
// released it themselves. In a build without the sanitizer the leak check is not there and the test
// checks the warning and the clean exit only.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "SalvoProcess.h"

namespace {

namespace fs = std::filesystem;

TEST(BrokenClip, TheGameWarnsPlaysOnAndLeaksNothing) {
    const fs::path dir = fs::temp_directory_path() / ("salvo-broken-clip-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(SALVO_SOURCE_ASSETS, dir / "assets", fs::copy_options::recursive);
    // A WAV whose header reads but whose format SDL refuses: the refusal is SDL's error text.
    const std::string wave = std::string("WAVEfmt \x10\0\0\0\x34\x12\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0", 28) +
                             std::string("data\x04\0\0\0\0\0\0\0", 12);
    const std::string bytes = "RIFF" + std::string("\x28\0\0\0", 4) + wave;
    for (const char* clip : {"Audio/SFX/Coin.wav", "Audio/SFX/Win.wav"})
        std::ofstream(dir / "assets" / clip, std::ios::binary) << bytes;
    // The leak check on, whatever the caller set; a leak then ends the run with LeakSanitizer's code.
    const e2e::ChildRun run = e2e::RunSalvo(
        "--headless --frames 200 --assets " + (dir / "assets").string() + " --data-dir " + (dir / "data").string(),
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 timeout -s KILL 120");
    fs::remove_all(dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("'Audio/SFX/Coin'"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Unknown WAVE format tag"), std::string::npos) << "SDL's decoder did not see it:\n"
                                                                             << run.output;
    EXPECT_NE(run.output.find("main menu first shown"), std::string::npos) << run.output;
}

}  // namespace
