// salvo-check-assets on small stores: it must refuse what the game refuses and read every asset a
// template names with the game's own decoders, so a store it passes loads without a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "SalvoProcess.h"
#include "engine/audio/WavEncoder.h"

namespace {

namespace fs = std::filesystem;

// Builds small asset folders on disk, runs the checker on them as a child process and judges it by
// its exit code and the lines it prints. The base fixture fills a scratch folder with a few valid
// assets; the derived one puts a full copy of the game's assets there instead and adds helpers
// that edit records in place. A test writes its breaks first, then runs the tool, then splits the
// output and matches lines by how they start. The folder is the only state the test and the tool
// share, so a break must be on disk before the run, and the folder must be rebuilt before the next
// independent break.
const fs::path TOOL = fs::path(SALVO_BIN).parent_path() / "salvo-check-assets";
const fs::path DATA = SALVO_TEST_DATA;

class CheckAssetsTest : public ::testing::Test {
protected:
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. The initializer runs as the fixture is constructed, when GoogleTest has already set
    // the current test.
    fs::path root = fs::temp_directory_path() / ("salvo-check-assets-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    void SetUp() override {
        // Leftovers must go first, because copy_file fails when its target already exists.
        fs::remove_all(root);
        Write("Meshes/Wedge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        Copy(DATA / "images" / "Tiny.png", "Textures/Tiny.png");
        // The texture is named without its extension and means the Tiny.png copied above; the
        // templates name their assets the same way.
        Write("Materials/Painted.mat.json", R"({"shader": "unlit", "texture": "Textures/Tiny"})");
        Copy(DATA / "ui" / "DejaVuSans.ttf", "Fonts/Sans.ttf");
        Copy(DATA / "audio" / "Tone660.ogg", "Audio/Tone.ogg");
        Write("Animations/Blink.anim.json",
              R"({"states": {"Blink": {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}]}}})");
    }
    void TearDown() override { fs::remove_all(root); }

    // Binary mode keeps the bytes as given on every platform. The stream is a temporary, so it is
    // flushed and closed when the statement ends, before a later step can start the tool.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    // Throws if the target is already there, so a path can be copied to only once between two
    // clean-ups of the folder.
    void Copy(const fs::path& from, const std::string& relative) const {
        fs::create_directories((root / relative).parent_path());
        fs::copy_file(from, root / relative);
    }

    // One object per (component, field, asset path).
    void WriteUser(const std::string& name, const std::vector<std::vector<std::string>>& uses) const {
        // The first string of a use serves as both the object's name and its component type:
        // {"Text", "font", "Fonts/Sans"} becomes an object "Text" with one Text component whose
        // field font is "Fonts/Sans". Children keep the order of the uses, which lets a test
        // predict the /children/N part of a report. Strings go in unescaped, so they must hold no
        // quotes or backslashes.
        std::string children;
        for (const auto& use : uses)
            children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + use[0] +
                        R"(", "components": [{"type": ")" + use[0] + R"(", "fields": {")" + use[1] + R"(": ")" +
                        use[2] + R"("}}]})";
        Write("Prefabs/" + name + ".json", R"({"children": [)" + children + "]}");
    }

    // The small stores here are not the whole game: the files it loads by name are not asked for.
    e2e::ChildRun Check(const std::string& flags = "--templates-only") const {
        // Error output is joined to standard output, so expectations about what is or isn't
        // printed cover both streams.
        std::string command = TOOL.string() + " " + flags + " " + root.string() + " 2>&1";
        e2e::ChildRun run;
        FILE* pipe = popen(command.c_str(), "r");
        // A line longer than the buffer arrives in pieces, which the appending joins again.
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        // pclose waits for the child and returns its wait status, so it has to follow the loop
        // that drains the pipe.
        int status = pipe ? pclose(pipe) : -1;
        // A failed popen or an abnormal end gives -1, and a tool that can't be found makes the
        // shell exit with 127. Neither equals the 0 or 1 the tests expect, so a checker that did
        // not run can't pass for one that found errors.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    // Newlines are dropped, a last line without one is kept, and empty text gives no lines.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(CheckAssetsTest, EveryKindOfAssetIsReadWithTheGamesDecoder) {
    WriteUser("Good", {{"MeshRenderer", "mesh", "Meshes/Wedge"},
                       {"MeshRenderer", "material", "Materials/Painted"},
                       {"Text", "font", "Fonts/Sans"},
                       {"AudioSource", "clip", "Audio/Tone"},
                       {"Animator", "controller", "Animations/Blink"},
                       {"UiImage", "sprite", "Textures/Tiny"}});
    e2e::ChildRun clean = Check();
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    // The count shows that the template was really looked at; an exit code of 0 alone could also
    // come from finding nothing to check.
    EXPECT_NE(clean.output.find("checked 1 templates"), std::string::npos) << clean.output;

    // The broken assets join the good ones, and Good.json stays in place, so the second run also
    // shows that errors stick to the template that caused them.
    Write("Meshes/Junk.obj", "this is not a mesh\n");
    Copy(DATA / "images" / "Corrupt.png", "Textures/Corrupt.png");
    Write("Materials/Broken.mat.json", R"({"shader": "unlit", "texture": "Textures/Corrupt"})");
    Copy(DATA / "images" / "Huge.png", "Textures/Huge.png");
    Copy(DATA / "ui" / "NotAFont.ttf", "Fonts/NotAFont.ttf");
    Write("Audio/Noise.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
    // Well-formed JSON of the wrong shape: states is a number here, where Blink has an object.
    Write("Animations/Bad.anim.json", R"({"states": 5})");
    // The material itself reads; the picture it names does not, and that is where the warning points.
    const std::vector<std::vector<std::string>> bad = {
        {"MeshRenderer", "mesh", "Meshes/Junk"}, {"MeshRenderer", "material", "Materials/Broken"},
        {"UiImage", "sprite", "Textures/Huge"},  {"Text", "font", "Fonts/NotAFont"},
        {"AudioSource", "clip", "Audio/Noise"},  {"Animator", "controller", "Animations/Bad"}};
    WriteUser("Bad", bad);
    e2e::ChildRun run = Check();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(bad[i][2]);
        // For i = 0 the line must start with "Prefabs/Bad.json:
        // /children/0/components/0/fields/mesh: " and name 'Meshes/Junk'. The material, i = 1, is
        // reported at the root pointer "/" and under the texture's name instead.
        const std::string pointer =
            i == 1 ? "Prefabs/Bad.json: /: "
                   : "Prefabs/Bad.json: /children/" + std::to_string(i) + "/components/0/fields/" + bad[i][1] + ": ";
        const std::string named = i == 1 ? "'Textures/Corrupt'" : "'" + bad[i][2] + "'";
        // rfind with position 0 tests only the start of the line, so it acts as "starts with".
        // More than one matching line is accepted, since a decoder may add its own.
        int found = 0;
        for (const std::string& line : lines)
            if (line.rfind(pointer, 0) == 0 && line.find(named) != std::string::npos) ++found;
        EXPECT_GE(found, 1) << run.output;
    }
    EXPECT_EQ(run.output.find("Prefabs/Good.json"), std::string::npos) << run.output;
}

TEST_F(CheckAssetsTest, ALinkOutOfTheStoreIsRefusedAndNotPrinted) {
    // The name extends the root's own, so the file lies beside the folder and not in it. TearDown
    // does not reach it, hence the separate removal after the run.
    const fs::path outside = root.string() + "-outside.json";
    std::ofstream(outside) << R"({"token": "do-not-print-me")";
    // The base store has no Prefabs folder until a template is written, and create_symlink does
    // not make parent folders.
    fs::create_directories(root / "Prefabs");
    fs::create_symlink(outside, root / "Prefabs" / "Leak.json");
    e2e::ChildRun run = Check();
    fs::remove(outside);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Prefabs/Leak.json: refused: it resolves outside the asset folder"), std::string::npos)
        << run.output;
    // The text stands only in the link's target, so finding it in the output would mean the target
    // had been read and quoted.
    EXPECT_EQ(run.output.find("do-not-print-me"), std::string::npos) << run.output;
}

// The game's own folder, copied, with one thing broken in each case: the checker must fail it with a
// line naming the broken file. What breaks is what the game needs beyond the templates' fields: the
// files it loads by name, its clips, and stages that are battles it can play.
class CheckGameAssetsTest : public CheckAssetsTest {
protected:
    // Replaces the base store without calling the base SetUp; the folder's name and its removal
    // are inherited. The loop over breaks calls this again for each case, so it must clear the
    // folder first: a plain copy fails on files that exist, and files added by an earlier case
    // would stay.
    void SetUp() override {
        fs::remove_all(root);
        fs::copy(SALVO_SOURCE_ASSETS, root, fs::copy_options::recursive);
    }

    // A missing or malformed file makes parse throw, which fails the test at once.
    nlohmann::json Read(const std::string& relative) const {
        std::ifstream in(root / relative);
        return nlohmann::json::parse(in);
    }
    void Store(const std::string& relative, const nlohmann::json& value) const { Write(relative, value.dump()); }

    // The stage's node list and the first node's first opponent, to be changed in place.
    static nlohmann::json& Nodes(nlohmann::json& stage) {
        for (auto& child : stage["children"])
            if (child["name"] == "Nodes") return child["children"];
        // Throwing makes a change in the stage's layout fail the test, where carrying on would
        // leave the break unapplied.
        throw std::runtime_error("the stage has no Nodes");
    }
    // Returns a reference into the stage, good only while the stage lives and the node's children
    // are not added to or removed.
    static nlohmann::json& FirstEnemy(nlohmann::json& stage) {
        for (auto& child : Nodes(stage)[0]["children"])
            if (child.contains("template") && child["template"].get<std::string>().rfind("Prefabs/Enemies/", 0) == 0)
                return child;
        throw std::runtime_error("the first node has no enemy");
    }
    // Reads, changes and writes back the whole stage; the callback must edit through its
    // reference, as nothing it returns is used.
    void ChangeStage(const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json stage = Read(STAGE);
        change(stage);
        Store(STAGE, stage);
    }
    void ChangeTuning(const std::function<void(nlohmann::json&)>& change) const {
        nlohmann::json record = Read("Prefabs/Tuning.json");
        change(record["components"][0]["fields"]["tuning"]);
        Store("Prefabs/Tuning.json", record);
    }
    void WriteClip(const std::string& relative, float seconds, float level) const {
        // The length is cut to whole samples: 0.3 s gives 6615, and 0.004 s gives 88, which falls
        // below the 0.01 s minimum.
        std::vector<float> samples(static_cast<std::size_t>(seconds * 22050), 0.0f);
        // A square wave of 25 samples up and 25 down, 441 Hz at this rate, so the peak is exactly
        // the level asked for.
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i % 50 < 25 ? level : -level);
        Write(relative, engine::WavEncoder::Encode(samples, 22050, 1));
    }

    static constexpr const char* STAGE = "Prefabs/Stages/Stage4.json";
};

TEST_F(CheckGameAssetsTest, TheGamesOwnFolderPasses) {
    // Empty flags drop --templates-only, so the files the game loads by name are checked too. This
    // is the baseline for the breaks below: their failures mean something only if the untouched
    // folder passes.
    const e2e::ChildRun run = Check("");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The colon matters: "0 errors" alone would also be found in "10 errors".
    EXPECT_NE(run.output.find(": 0 errors"), std::string::npos) << run.output;
}

TEST_F(CheckGameAssetsTest, EveryBreakFailsTheCheckNamingItsFile) {
    const struct Case {
        const char* name;
        // Runs only when the loop calls it, after the folder has been restored.
        std::function<void()> breakIt;
        const char* line;  // the start of a line the report must hold
        // An empty string is found in any line, so such a case is decided by the line's start
        // alone.
        const char* says;  // and what that line must say
    } cases[] = {
        {"main scene removed", [this] { fs::remove(root / "Scenes/Main.json"); }, "Scenes/Main.json: missing", ""},
        {"main menu removed", [this] { fs::remove(root / "Prefabs/UI/MainMenu.json"); },
         "Prefabs/UI/MainMenu.json: missing", ""},
        {"win screen removed", [this] { fs::remove(root / "Prefabs/UI/Win.json"); }, "Prefabs/UI/Win.json: missing",
         ""},
        {"first stage removed", [this] { fs::remove(root / "Prefabs/Stages/Stage1.json"); },
         "Prefabs/Stages/Stage1.json: missing", ""},
        {"effect clip removed", [this] { fs::remove(root / "Audio/SFX/Coin.wav"); }, "Audio/SFX/Coin.wav: missing", ""},
        {"effect removed", [this] { fs::remove(root / "Prefabs/VFX/Explode.json"); },
         "Prefabs/VFX/Explode.json: missing", ""},
        {"clip that is no WAV", [this] { Write("Audio/SFX/Coin.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk"); },
         "Audio/SFX/Coin.wav: not a clip the game can play", ""},
        {"clip at full scale", [this] { WriteClip("Audio/SFX/Coin.wav", 0.3f, 1.0f); },
         "Audio/SFX/Coin.wav: peaks at 0.99", "it clips when played"},
        {"effect clip of a minute", [this] { WriteClip("Audio/SFX/Coin.wav", 60.0f, 0.5f); },
         "Audio/SFX/Coin.wav: lasts 60 s", ""},
        {"clip of no length", [this] { WriteClip("Audio/BGM/Sea.wav", 0.004f, 0.5f); }, "Audio/BGM/Sea.wav: lasts 0.00",
         "a clip here lasts 0.01 to 600 s"},
        {"stage without a level controller",
         [this] { ChangeStage([](auto& s) { s["components"] = nlohmann::json::array(); }); },
         "Prefabs/Stages/Stage4.json: /: a stage has a LevelController", ""},
        {"stage without nodes", [this] { ChangeStage([](auto& s) { Nodes(s) = nlohmann::json::array(); }); },
         "Prefabs/Stages/Stage4.json: Nodes: no nodes", ""},
        {"node without opponents",
         [this] { ChangeStage([](auto& s) { Nodes(s)[0]["children"] = nlohmann::json::array(); }); },
         "Prefabs/Stages/Stage4.json: Nodes/Node1: no enemy and no boss", ""},
        {"stage without the player's vessel",
         [this] {
             ChangeStage([](auto& s) {
                 auto& children = s["children"];
                 for (auto it = children.begin(); it != children.end(); ++it)
                     if (it->value("template", "") == "Prefabs/Player/PlayerShip") {
                         // Erasing invalidates the iterator, so the loop must stop here.
                         children.erase(it);
                         break;
                     }
             });
         },
         "Prefabs/Stages/Stage4.json: /: no player vessel", ""},
        {"tuning value left out", [this] { ChangeTuning([](auto& t) { t.erase("reloadSeconds"); }); },
         "Prefabs/Tuning.json: the tuning record lacks 'reloadSeconds'", "the game uses its default"},
        {"tuning speed of 0", [this] { ChangeTuning([](auto& t) { t["cargoSpeed"] = 0; }); },
         "Prefabs/Tuning.json: cargoSpeed 0 is outside 0.1 to 1000", ""},
        {"tuning miss chance over 100", [this] { ChangeTuning([](auto& t) { t["rammerMissChance"] = 150; }); },
         "Prefabs/Tuning.json: rammerMissChance 150 is outside 0 to 100", ""},
        {"tuning rewards for two tiers", [this] { ChangeTuning([](auto& t) {
                                                      t["enemyMoneyRewards"] = {75, 100};
                                                  }); },
         "Prefabs/Tuning.json: enemyMoneyRewards needs 3 sums", ""},
        {"tuning speed as text", [this] { ChangeTuning([](auto& t) { t["cruiseSpeed"] = "fast"; }); },
         "Prefabs/Tuning.json: /components/0/fields/tuning/cruiseSpeed", ""},
        {"enemy at hp -5", [this] { ChangeStage([](auto& s) { FirstEnemy(s)["overrides"][":Enemy"]["hp"] = -5; }); },
         "Prefabs/Stages/Stage4.json: Nodes/Node1/", "is not above 0"},
        {"enemy at hp 1e30",
         [this] { ChangeStage([](auto& s) { FirstEnemy(s)["overrides"][":Enemy"]["hp"] = 1e30; }); },
         "Prefabs/Stages/Stage4.json: Nodes/Node1/", "the battle never ends"},
        {"enemy beyond any float", [this] { ChangeStage([](auto& s) {
                                                // 1e39 fits the double that JSON numbers are held in
                                                // but is beyond the largest float, about 3.4e38.
                                                FirstEnemy(s)["position"] = {1e39, 0, 50};
                                            }); },
         // The template parser refuses it before the stage's meaning is looked at.
         "Prefabs/Stages/Stage4.json: /children/", "number out of range"},
        {"enemy on the shore", [this] { ChangeStage([](auto& s) {
                                            // An ordinary number that parses well, so this case
                                            // gets past the parser and reaches the check of the
                                            // position itself.
                                            FirstEnemy(s)["position"] = {80, 0, 50};
                                        }); },
         "Prefabs/Stages/Stage4.json: Nodes/Node1/", "outside the sea lane"},
        {"5,000 enemies",
         [this] {
             ChangeStage([](auto& s) {
                 // A copy, not a reference: push_back below can move the very array this enemy
                 // lives in.
                 const nlohmann::json enemy = FirstEnemy(s);
                 auto& node = Nodes(s)[0]["children"];
                 // The extras add to the enemies already there, so the expected line stops at
                 // "50", which fits any total from 5000 to 5099.
                 for (int i = 0; i < 5000; ++i) {
                     node.push_back(enemy);
                     node.back()["name"] = "Extra" + std::to_string(i);
                 }
             });
         },
         "Prefabs/Stages/Stage4.json: /: 50", "above the limit of 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the whole folder, so each case has just its own break and doesn't depend on the
        // order of the table.
        SetUp();
        c.breakIt();
        const e2e::ChildRun run = Check("");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // One line must have both the start and the text; two lines with one each don't count.
        bool found = false;
        for (const std::string& line : Lines(run.output))
            found = found || (line.rfind(c.line, 0) == 0 && line.find(c.says) != std::string::npos);
        EXPECT_TRUE(found) << "no line starting '" << c.line << "' saying '" << c.says << "':\n" << run.output;
    }
}

}  // namespace
