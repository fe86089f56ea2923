#pragma once
// A player's journey on the real binary: headless runs of the shipped game in a data folder of the
// test's own, the log they wrote, and the saved record read back through the preference store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "SalvoProcess.h"
#include "engine/data/PreferenceStore.h"

namespace e2e {

class JourneyWorld : public ::testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("salvo-journey-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path data = dir / "data";
    std::filesystem::path logFile = dir / "run.log";
    std::filesystem::path dumpFile = dir / "scene.json";

    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(data);
    }
    void TearDown() override {
        if (!HasFailure()) std::filesystem::remove_all(dir);
    }

    // One headless run in the test's data folder; the log is kept per run.
    ChildRun Play(const std::string& args) {
        std::filesystem::remove(logFile);
        return RunSalvo("--headless --data-dir " + data.string() + " --log " + logFile.string() + " --dump-scene " +
                        dumpFile.string() + " " + args);
    }

    std::string Log() const { return ReadFile(logFile); }

    // Every match of `pattern` in the log: the whole match, then its groups.
    std::vector<std::vector<std::string>> Matches(const std::string& pattern) const {
        const std::string text = Log();
        std::vector<std::vector<std::string>> found;
        const std::regex re(pattern);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
            found.emplace_back(it->begin(), it->end());
        return found;
    }

    // Warnings and errors: a normal run writes none (a stage load is information, not a warning).
    std::vector<std::string> UnexpectedProblems() const {
        std::vector<std::string> problems;
        for (const auto& m : Matches(R"([^\n]*(warning|error):[^\n]*)")) problems.push_back(m[0]);
        return problems;
    }

    // The saved record as the game stored it.
    nlohmann::json Record() const {
        engine::PreferenceStore prefs;
        EXPECT_TRUE(prefs.Open(data.string()));
        return nlohmann::json::parse(prefs.GetString("_data"), nullptr, false);
    }

    void Seed(const std::string& record) {
        engine::PreferenceStore prefs;
        ASSERT_TRUE(prefs.Open(data.string()));
        prefs.SetString("_data", record);
        ASSERT_TRUE(prefs.Flush());
    }

    // Names of the stage templates loaded under "Stage Parent", and whether the main menu shows, in
    // the scene dump written at exit.
    std::vector<std::string> LoadedStages() const { return ChildNames("Stage Parent"); }
    bool MenuShown() const {
        const nlohmann::json canvas = Child("Canvas");
        for (const auto& screen : canvas["children"])
            if (screen["name"] == "MainMenu") return screen["activeInHierarchy"].get<bool>();
        return false;
    }

private:
    nlohmann::json Child(const std::string& name) const {
        nlohmann::json dump = nlohmann::json::parse(ReadFile(dumpFile), nullptr, false);
        if (dump.is_discarded()) return nlohmann::json::object();
        for (const auto& root : dump["objects"])
            for (const auto& child : root["children"])
                if (child["name"] == name) return child;
        return nlohmann::json::object();
    }
    std::vector<std::string> ChildNames(const std::string& name) const {
        std::vector<std::string> names;
        const nlohmann::json parent = Child(name);
        for (const auto& child : parent["children"]) names.push_back(child["name"]);
        return names;
    }
};

}  // namespace e2e
