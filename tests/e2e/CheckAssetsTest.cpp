// salvo-check-assets on small stores: it must refuse what the game refuses and read every asset a
// template names with the game's own decoders, so a store it passes loads without a warning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SalvoProcess.h"

namespace {

namespace fs = std::filesystem;

// The checker is looked for in the folder that holds the game binary.
const fs::path TOOL = fs::path(SALVO_BIN).parent_path() / "salvo-check-assets";
const fs::path DATA = SALVO_TEST_DATA;

// Builds a small store with one good asset of each kind. Tests add templates and broken assets to
// it, then run the checker on the whole folder and read what it printed.
class CheckAssetsTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("salvo-check-assets-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());

    // Leftovers of an earlier process with the same id are cleared first, because Copy throws when
    // its target already exists.
    void SetUp() override {
        fs::remove_all(root);
        Write("Meshes/Wedge.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        Copy(DATA / "images" / "Tiny.png", "Textures/Tiny.png");
        Write("Materials/Painted.mat.json", R"({"shader": "unlit", "texture": "Textures/Tiny"})");
        Copy(DATA / "ui" / "DejaVuSans.ttf", "Fonts/Sans.ttf");
        Copy(DATA / "audio" / "Tone660.ogg", "Audio/Tone.ogg");
        Write("Animations/Blink.anim.json",
              R"({"states": {"Blink": {"tracks": [{"property": "alpha", "keys": [{"time": 0, "value": 1}]}]}}})");
    }
    void TearDown() override { fs::remove_all(root); }

    // Creates missing parent folders first, since opening an output file doesn't create them and
    // the write would be lost without an error.
    void Write(const std::string& relative, const std::string& text) const {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << text;
    }
    void Copy(const fs::path& from, const std::string& relative) const {
        fs::create_directories((root / relative).parent_path());
        fs::copy_file(from, root / relative);
    }

    // One object per (component, field, asset path).
    void WriteUser(const std::string& name, const std::vector<std::vector<std::string>>& uses) const {
        // Use number i becomes child i with a single component, so its field sits at
        // /children/i/components/0/fields/ followed by the field name. The component type doubles
        // as the object's name. The test of broken assets rebuilds these pointers to find its
        // warnings.
        std::string children;
        for (const auto& use : uses)
            children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + use[0] +
                        R"(", "components": [{"type": ")" + use[0] + R"(", "fields": {")" + use[1] + R"(": ")" +
                        use[2] + R"("}}]})";
        Write("Prefabs/" + name + ".json", R"({"children": [)" + children + "]}");
    }

    e2e::ChildRun Check() const {
        // Standard error is folded into standard output because popen captures only the latter,
        // and warnings may come on either.
        std::string command = TOOL.string() + " " + root.string() + " 2>&1";
        e2e::ChildRun run;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        while (pipe && std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
        // pclose returns a wait status, not an exit code, so it is decoded below. A tool that was
        // killed by a signal, or a pipe that never opened, ends up as -1, which matches none of
        // the expected codes.
        int status = pipe ? pclose(pipe) : -1;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(CheckAssetsTest, EveryKindOfAssetIsReadWithTheGamesDecoder) {
    // Assets are named without their extension: "Meshes/Wedge" stands for Meshes/Wedge.obj, and
    // "Materials/Painted" for Materials/Painted.mat.json.
    WriteUser("Good", {{"MeshRenderer", "mesh", "Meshes/Wedge"},
                       {"MeshRenderer", "material", "Materials/Painted"},
                       {"Text", "font", "Fonts/Sans"},
                       {"AudioSource", "clip", "Audio/Tone"},
                       {"Animator", "controller", "Animations/Blink"},
                       {"UiImage", "sprite", "Textures/Tiny"}});
    e2e::ChildRun clean = Check();
    EXPECT_EQ(clean.exitCode, 0) << clean.output;
    // Good.json is the only file under Prefabs at this point, hence a count of 1.
    EXPECT_NE(clean.output.find("checked 1 templates"), std::string::npos) << clean.output;

    // The broken assets join the good ones in the same store, so the second check has to tell them
    // apart. There is one for each kind that the good template uses.
    Write("Meshes/Junk.obj", "this is not a mesh\n");
    Copy(DATA / "images" / "Corrupt.png", "Textures/Corrupt.png");
    Write("Materials/Broken.mat.json", R"({"shader": "unlit", "texture": "Textures/Corrupt"})");
    Copy(DATA / "images" / "Huge.png", "Textures/Huge.png");
    Copy(DATA / "ui" / "NotAFont.ttf", "Fonts/NotAFont.ttf");
    Write("Audio/Noise.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk");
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
        // Entry 1 is the material, whose warning carries the template's root "/" instead of a
        // field. The others point at the field itself: entry 4 gives "Prefabs/Bad.json:
        // /children/4/components/0/fields/clip: ".
        const std::string pointer =
            i == 1 ? "Prefabs/Bad.json: /: "
                   : "Prefabs/Bad.json: /children/" + std::to_string(i) + "/components/0/fields/" + bad[i][1] + ": ";
        // For the material the quoted name is the picture inside it, Textures/Corrupt, and not the
        // material's own path.
        const std::string named = i == 1 ? "'Textures/Corrupt'" : "'" + bad[i][2] + "'";
        int found = 0;
        for (const std::string& line : lines)
            if (line.rfind(pointer, 0) == 0 && line.find(named) != std::string::npos) ++found;
        // At least one line must both start with the pointer and quote the asset. Further lines
        // about the same asset are allowed.
        EXPECT_GE(found, 1) << run.output;
    }
    // Good.json is still in the store and is checked again, so its absence from the output shows
    // that the broken neighbours cause no warning against it.
    EXPECT_EQ(run.output.find("Prefabs/Good.json"), std::string::npos) << run.output;
}

TEST_F(CheckAssetsTest, ALinkOutOfTheStoreIsRefusedAndNotPrinted) {
    // The name only begins like the store's path: the file lies beside the root folder, not in it,
    // so TearDown doesn't remove it.
    const fs::path outside = root.string() + "-outside.json";
    std::ofstream(outside) << R"({"token": "do-not-print-me")";
    fs::create_directories(root / "Prefabs");
    // The link's own path is inside the store and has a template's name; only following it leads
    // out.
    fs::create_symlink(outside, root / "Prefabs" / "Leak.json");
    e2e::ChildRun run = Check();
    // Removed by hand straight after the run, before the expectations.
    fs::remove(outside);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Prefabs/Leak.json: refused: it resolves outside the asset folder"), std::string::npos)
        << run.output;
    // The marker text exists only in the linked file, so finding it in the output would mean that
    // the file's content had been echoed.
    EXPECT_EQ(run.output.find("do-not-print-me"), std::string::npos) << run.output;
}

}  // namespace
