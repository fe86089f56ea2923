// The asset check: which files are templates, and one line per error with file, pointer and reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/TemplateChecker.h"
#include "engine/scene/Behaviour.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

class Chime : public Behaviour {
    SALVO_COMPONENT(Chime)
public:
    float volume = 0.5f;
    AssetRef<std::string> sound;
    SALVO_FIELDS(Chime, SALVO_FIELD(volume), SALVO_FIELD(sound))
};

class CheckedFolder : public ::testing::Test {
protected:
    CheckedFolder() {
        std::random_device random;
        root = fs::temp_directory_path() / ("salvo-check-" + std::to_string(random()) + std::to_string(random()));
        registry.Register<Chime>();
    }
    ~CheckedFolder() override {
        std::error_code error;
        fs::remove_all(root, error);
    }
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    fs::path root;
    ComponentRegistry registry;
};

TEST(TemplateCheckerFiles, TemplatesAreTheJsonFilesUnderPrefabsAndScenesExceptMaterials) {
    EXPECT_TRUE(TemplateChecker::IsTemplateFile("Prefabs/Stages/Stage7.json"));
    EXPECT_TRUE(TemplateChecker::IsTemplateFile("Scenes/Main.json"));
    EXPECT_FALSE(TemplateChecker::IsTemplateFile("Prefabs/Sea.mat.json"));
    EXPECT_FALSE(TemplateChecker::IsTemplateFile("Materials/Sea.json"));
    EXPECT_FALSE(TemplateChecker::IsTemplateFile("Prefabs/Readme.txt"));
    EXPECT_FALSE(TemplateChecker::IsTemplateFile("Data/Prefabs/Stage.json"));
}

TEST_F(CheckedFolder, ListsEveryBrokenTemplateAndMissingAssetOnceInFileOrder) {
    Write("Audio/Ping.wav", "RIFF");
    Write("Prefabs/Good.json", R"({"components": [{"type": "Chime", "fields": {"sound": "Audio/Ping"}}]})");
    Write("Prefabs/Bad.json", R"({"children": [{"components": [{"type": "Chime", "fields": {"volume": "loud"}}]}]})");
    Write("Prefabs/Quiet.json", R"({"components": [{"type": "Chime", "fields": {"sound": "Audio/Pong"}}]})");
    Write("Scenes/Main.json", R"({"children": [{"template": "Prefabs/Good"}, {"template": "Prefabs/Bad"}]})");
    Write("Prefabs/Sea.mat.json", R"({"shader": "sea"})");
    Write("Data/Settings.json", R"({"volume": 1})");

    TemplateChecker::Report report = TemplateChecker::CheckFolder(root, registry);
    EXPECT_EQ(report.templates, 4);
    EXPECT_FALSE(report.Ok());
    EXPECT_EQ(
        report.errors,
        (std::vector<std::string>{
            "Prefabs/Bad.json: /children/0/components/0/fields/volume: expected a number, found a string",
            "Prefabs/Quiet.json: /components/0/fields/sound: asset \"Audio/Pong\" not found (no file Audio/Pong.*)",
            "Scenes/Main.json: /children/1/template: embedded template \"Prefabs/Bad\" failed to load: "
            "Prefabs/Bad.json: /children/0/components/0/fields/volume: expected a number, found a string",
        }));
}

TEST_F(CheckedFolder, CleanFolderPassesAndAMissingOneFails) {
    Write("Prefabs/Good.json", R"({"components": [{"type": "Chime"}]})");
    TemplateChecker::Report clean = TemplateChecker::CheckFolder(root, registry);
    EXPECT_TRUE(clean.Ok()) << (clean.errors.empty() ? "" : clean.errors[0]);
    EXPECT_EQ(clean.templates, 1);

    TemplateChecker::Report missing = TemplateChecker::CheckFolder(root / "nowhere", registry);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.templates, 0);
}

TEST_F(CheckedFolder, FieldTablesShowKeyTypeAndDefault) {
    std::string tables = TemplateChecker::FieldTables(registry);
    EXPECT_NE(tables.find("## Chime\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find("| `volume` | float | `0.5` |"), std::string::npos) << tables;
    EXPECT_NE(tables.find("| `sound` | asset path | `null` |"), std::string::npos) << tables;
}

}  // namespace
