#pragma once
// A test's own copy of the game: the shipped assets and an empty data folder in a scratch folder
// named after the test, removed again afterwards, so runs of the real binary never share state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "SalvoProcess.h"

namespace e2e {

// A scratch folder for the running test: `kind`, the process and the test's name.
inline std::filesystem::path ScratchDir(const std::string& kind) {
    return std::filesystem::temp_directory_path() / ("salvo-" + kind + "-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// Parsed JSON, or a discarded value when the file is missing or unreadable.
inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadFile(path), nullptr, false);
}

class GameCopyTest : public ::testing::Test {
protected:
    explicit GameCopyTest(const std::string& kind) : dir(ScratchDir(kind)) {}

    std::filesystem::path dir;
    std::filesystem::path store = dir / "assets";
    std::filesystem::path data = dir / "data";

    void SetUp() override {
        namespace fs = std::filesystem;
        fs::remove_all(dir);
        fs::create_directories(data);
        fs::copy(fs::path(SALVO_SOURCE_DIR) / "assets", store, fs::copy_options::recursive);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The test stages copied over the store's stages folder (`extra`: how files already there are met).
    void CopyTestStages(std::filesystem::copy_options extra = std::filesystem::copy_options::none) {
        namespace fs = std::filesystem;
        fs::copy(fs::path(SALVO_TEST_DATA) / "game_store" / "Prefabs" / "Stages", store / "Prefabs" / "Stages",
                 fs::copy_options::recursive | extra);
    }
};

}  // namespace e2e
