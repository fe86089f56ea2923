/*
 * Checks how asset path text is normalised or refused, how it is made printable, and whether a
 * file location lies inside a root folder. The parsing table needs no files, while the containment
 * tests build a small temporary tree with symbolic links, because the answer depends on where a
 * path really leads. Both matter together: parsing judges the text alone, and IsInside judges the
 * resolved location.
 */
#include "engine/data/AssetPath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;
using engine::AssetPath;

namespace {

struct ParseCase {
    std::string text;
    std::string normalised;  // empty: refused
    std::string reason;      // part of the refusal reason
};

std::string Show(const std::string& text) { return AssetPath::Printable(text); }

class AssetPathParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AssetPathParse, NormalisesOrRefuses) {
    const ParseCase& c = GetParam();
    std::string why;
    auto path = AssetPath::Parse(c.text, &why);
    if (c.normalised.empty()) {
        // The message dereferences path, which is fine because gtest evaluates it only on failure,
        // when path does hold a value.
        EXPECT_FALSE(path) << Show(c.text) << " was accepted as " << path->Str();
        EXPECT_NE(why.find(c.reason), std::string::npos) << Show(c.text) << ": " << why;
    } else {
        // Must be an ASSERT, since the next line dereferences path.
        ASSERT_TRUE(path) << Show(c.text) << " refused: " << why;
        EXPECT_EQ(path->Str(), c.normalised);
    }
}

// Only an element that is exactly ".." is refused, so "a/..b/c.." passes, while "a/../b" is
// refused even though it would stay under the root. Strings with a NUL are given a length, as the
// literal would otherwise end there.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetPathParse,
    ::testing::Values(ParseCase{"Prefabs/Stages/Stage7", "Prefabs/Stages/Stage7", ""}, ParseCase{"a/./b", "a/b", ""},
                      ParseCase{"./a", "a", ""}, ParseCase{"a//b/", "a/b", ""}, ParseCase{"a/..b/c..", "a/..b/c..", ""},
                      ParseCase{"...", "...", ""}, ParseCase{"", "", "empty"}, ParseCase{".", "", "no file"},
                      ParseCase{"./", "", "no file"}, ParseCase{"/etc/passwd", "", "absolute"},
                      ParseCase{"../x", "", ".."}, ParseCase{"a/../../x", "", ".."}, ParseCase{"a/..", "", ".."},
                      ParseCase{"a/../b", "", ".."}, ParseCase{"C:\\x", "", "backslash"},
                      ParseCase{"..\\x", "", "backslash"}, ParseCase{"C:x", "", "drive letter"},
                      ParseCase{"a/b:c", "", ":"}, ParseCase{std::string("a\0b", 3), "", "NUL"},
                      ParseCase{std::string("\0", 1), "", "NUL"}),
    [](const auto& info) {
        // The index keeps the names unique, since many rows share the same outcome.
        return std::string(info.param.normalised.empty() ? "refused" : "accepted") + std::to_string(info.index);
    });

TEST(AssetPathPrintable, ShowsControlBytes) {
    EXPECT_EQ(AssetPath::Printable(std::string("a\0b\n", 4)), "a\\x00b\\x0a");
    EXPECT_EQ(AssetPath::Printable("Audio/SFX/Cannon"), "Audio/SFX/Cannon");
}

// IsInside must compare whole path elements and follow symlinks.
class AssetPathInside : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        // The random suffix keeps test processes running at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("salvo-assetpath-" + std::to_string(random()));
        fs::create_directories(base / "store/inside");
        fs::create_directories(base / "store2");
        fs::create_directories(base / "outside");
        std::ofstream(base / "outside/secret.txt") << "secret";
        std::ofstream(base / "store/inside/f.txt") << "ok";
        fs::create_directory_symlink(base / "outside", base / "store/out");
        fs::create_directory_symlink(base / "store/inside", base / "store/alias");
        // Resolved up front because the temporary folder may itself be reached through a link.
        root = fs::canonical(base / "store");
    }
    // remove_all deletes links without following them, so the order of removal does not matter.
    void TearDown() override { fs::remove_all(base); }

    fs::path base;
    fs::path root;
};

TEST_F(AssetPathInside, JudgesResolvedLocation) {
    EXPECT_TRUE(AssetPath::IsInside(root, root / "inside/f.txt"));
    // A file that does not exist yet is still judged, by the folder it would be in.
    EXPECT_TRUE(AssetPath::IsInside(root, root / "inside/not-yet-there.txt"));
    EXPECT_TRUE(AssetPath::IsInside(root, root / "alias/f.txt")) << "a link that stays inside is fine";
    EXPECT_FALSE(AssetPath::IsInside(root, root / "out/secret.txt"));
    EXPECT_FALSE(AssetPath::IsInside(root, root / "../store2/f.txt"));
    EXPECT_FALSE(AssetPath::IsInside(root, base / "store2/f.txt")) << "a sibling sharing the root's name prefix";
    EXPECT_FALSE(AssetPath::IsInside(root, root)) << "the folder itself is no asset";
}

TEST(AssetPathFile, AppendsExtensionUnderRoot) {
    auto path = AssetPath::Parse("Audio/SFX/Cannon");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->FileUnder("/r", ".ogg"), fs::path("/r/Audio/SFX/Cannon.ogg"));
}

}  // namespace
