// The asset check: which files are templates, and one line per error with file, pointer and reason.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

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

// Small component that supplies the two kinds of field these tests need: a number with a default
// of 0.5 and an asset reference that starts out empty.
class Chime : public Behaviour {
    SALVO_COMPONENT(Chime)
public:
    float volume = 0.5f;
    AssetRef<std::string> sound;
    SALVO_FIELDS(Chime, SALVO_FIELD(volume), SALVO_FIELD(sound))
};

// Gives each test its own asset folder on disk and a registry that knows Chime alone, so a
// component type such as "Nope" is an error in it.
class CheckedFolder : public ::testing::Test {
protected:
    CheckedFolder() {
        std::random_device random;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's folders.
        root = fs::temp_directory_path() / ("salvo-check-" + std::to_string(random()) + std::to_string(random()));
        registry.Register<Chime>();
    }
    ~CheckedFolder() override {
        // The overload with an error code reports a failed removal without throwing; an exception
        // leaving a destructor would end the test program. Links inside the folder are removed as
        // links, so their targets are not touched.
        std::error_code error;
        fs::remove_all(root, error);
    }
    // Creates the parent folders first, because opening an ofstream does not make them. The stream
    // is a temporary that closes at the end of its statement, so the whole text is on disk before
    // CheckFolder runs. `relative` must not start with a slash, or operator/ would drop root.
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
    // The folder has to be the first step of the path: a "Prefabs" further down does not count.
    EXPECT_FALSE(TemplateChecker::IsTemplateFile("Data/Prefabs/Stage.json"));
}

// Seven files are written and four count as templates: Good, Bad, Quiet and Main. The material and
// the settings file are left out of the count, while broken templates stay in it.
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
    // Comparing whole vectors pins the number of lines, their order and their full text. Bad.json
    // is written before Quiet.json but after Good.json, and the report goes by path. Its fault
    // shows up again under Scenes/Main.json, because that scene embeds it.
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

    // A folder that does not exist must not look like an empty one that passed: zero templates,
    // yet not Ok.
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

// A file or folder linked from outside is refused unread, as the store refuses it: nothing of it may
// reach the report.
TEST_F(CheckedFolder, LinksOutOfTheFolderAreRefusedUnread) {
    // The sibling's name starts with the whole of root's name, so comparing the two paths as plain
    // text would take "<root>-outside" for something inside root.
    const fs::path outside = root.string() + "-outside";
    fs::create_directories(outside / "Ships");
    // The closing brace is missing, so a parser that did read this file would have an error to
    // report, perhaps with the marker text in it.
    std::ofstream(outside / "secret.json") << R"({"password": "hunter2")";
    std::ofstream(outside / "Ships" / "Raft.json") << R"({"components": [{"type": "Nope"}]})";
    std::ofstream(outside / "ping.wav") << "RIFF";
    Write("Prefabs/Good.json", R"({"components": [{"type": "Chime", "fields": {"sound": "Audio/Ping"}}]})");
    // create_symlink makes no parent folders. Prefabs exists already through the Write above,
    // Audio does not.
    fs::create_directories(root / "Audio");
    fs::create_symlink(outside / "ping.wav", root / "Audio" / "Ping.wav");
    fs::create_symlink(outside / "secret.json", root / "Prefabs" / "Leak.json");
    fs::create_symlink(outside / "Ships", root / "Prefabs" / "Ships");
    fs::create_symlink(root / "Prefabs" / "Good.json", root / "Prefabs" / "Alias.json");  // inside: fine

    TemplateChecker::Report report = TemplateChecker::CheckFolder(root, registry);
    // The fixture's destructor removes root alone, so the sibling goes here, before any
    // expectation can end the test. The report holds its own strings and does not need the files.
    fs::remove_all(outside);
    const std::string pingRefused =
        ": /components/0/fields/sound: asset \"Audio/Ping\" refused: Audio/Ping.wav resolves outside the asset folder";
    // Refused links come first, then the errors of templates that were read, both in path order.
    // Prefabs/Ships is one line for the folder, with no word of the Raft.json in it. Alias.json
    // and Good.json fail alike, since both lead to the same text.
    EXPECT_EQ(report.errors, (std::vector<std::string>{
                                 "Audio/Ping.wav: refused: it resolves outside the asset folder",
                                 "Prefabs/Leak.json: refused: it resolves outside the asset folder",
                                 "Prefabs/Ships: refused: it resolves outside the asset folder",
                                 "Prefabs/Alias.json" + pingRefused,
                                 "Prefabs/Good.json" + pingRefused,
                             }));
    for (const std::string& error : report.errors) EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
    EXPECT_EQ(report.templates, 2) << "a link inside is a template the game can load";
}

// A loop of links is not "outside": the report says what it is, for the template and for the asset.
TEST_F(CheckedFolder, ALoopOfLinksIsCalledALoop) {
    Write("Prefabs/Good.json", R"({"components": [{"type": "Chime", "fields": {"sound": "Audio/Ping"}}]})");
    fs::create_directories(root / "Audio");
    // A link may be made before its target exists, which is how Ping and Pong can point at each
    // other. Loop.json below points at itself.
    fs::create_symlink(root / "Audio" / "Pong.wav", root / "Audio" / "Ping.wav");
    fs::create_symlink(root / "Audio" / "Ping.wav", root / "Audio" / "Pong.wav");
    fs::create_symlink(root / "Prefabs" / "Loop.json", root / "Prefabs" / "Loop.json");

    TemplateChecker::Report report = TemplateChecker::CheckFolder(root, registry);
    EXPECT_EQ(report.errors, (std::vector<std::string>{
                                 "Audio/Ping.wav: refused: it is a loop of symbolic links",
                                 "Audio/Pong.wav: refused: it is a loop of symbolic links",
                                 "Prefabs/Loop.json: refused: it is a loop of symbolic links",
                                 "Prefabs/Good.json: /components/0/fields/sound: asset \"Audio/Ping\" refused: "
                                 "Audio/Ping.wav is a loop of symbolic links",
                             }));
}

// Lets this process open only `spare` more files until it goes (root cannot be kept out of a folder
// by its permissions, but it can run out of descriptors).
class DescriptorLimit {
public:
    // dup returns the lowest free descriptor, and the soft limit is one above the highest number a
    // new descriptor may get. If 5 is the lowest free one, a spare of 1 sets the limit to 6:
    // descriptor 5 can be opened and 6 cannot. Descriptor 0 must be open for dup to work.
    explicit DescriptorLimit(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &previous);
        int lowest = ::dup(0);
        ::close(lowest);
        // Starting from a copy keeps the hard limit as it was; lowering that too would stop an
        // unprivileged process from raising the soft limit again in the destructor.
        rlimit lowered = previous;
        lowered.rlim_cur = static_cast<rlim_t>(lowest + spare);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &previous); }
    // A copy would put the old limit back when it went, while the first object still relies on the
    // lowered one.
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

private:
    rlimit previous{};
};

TEST_F(CheckedFolder, AFolderThatCannotBeReadIsAnError) {
    Write("Prefabs/Ships/Bad.json", R"({"components": [{"type": "Nope"}]})");
    // A check with every descriptor free comes first: it is the baseline, and it lets the sanitizer
    // runtimes load what they need to look at types before the limit leaves them no descriptor.
    TemplateChecker::Report unlimited = TemplateChecker::CheckFolder(root, registry);
    EXPECT_EQ(unlimited.templates, 1);
    EXPECT_EQ(unlimited.errors.size(), 1u);

    // Declared outside the block so that the result survives it, while the limit is lifted before
    // the expectations run.
    TemplateChecker::Report report;
    {
        // The asset folder itself opens; the folders below it cannot.
        DescriptorLimit limit(1);
        report = TemplateChecker::CheckFolder(root, registry);
    }
    // An assertion, because the next line reads errors[0].
    ASSERT_FALSE(report.Ok()) << "a folder it could not read passed as clean";
    EXPECT_NE(report.errors[0].find("Prefabs/: cannot be read"), std::string::npos) << report.errors[0];
    // Bad.json, which the first check counted, is not reached: its folder could not be listed.
    EXPECT_EQ(report.templates, 0);
}

}  // namespace
