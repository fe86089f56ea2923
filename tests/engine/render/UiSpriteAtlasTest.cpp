/*
 * Checks how a JSON sidecar and its texture become an indexed list of sprites, and what is left
 * when either is broken. FromJson parses the text without needing pixels, SetTexture then fits the
 * rects to the real image size, and Load does the whole job from a data folder and a path. Bad
 * input is expected to give a warning and a usable atlas, so most tests count log lines as well as
 * sprites. A LogCapture must exist before the call whose warnings it counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {
namespace {

const std::string DATA = SALVO_TEST_DATA;

TEST(UiSpriteAtlasTest, LoadsSidecarAndTexture) {
    LogCapture log;
    const SpriteAtlas atlas = SpriteAtlas::Load(DATA, "ui/TestAtlas");
    EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
    EXPECT_EQ(atlas.Name(), "ui/TestAtlas");
    EXPECT_EQ(atlas.Texture().Width(), 64);
    // Stops the test here if the count is wrong, because the lines below dereference sprites by
    // index. Valid indices are 0..3, and lookups outside them or by an unknown name give null.
    ASSERT_EQ(atlas.Count(), 4);
    EXPECT_EQ(atlas.Get(2)->name, "coin");
    EXPECT_EQ(atlas.IndexOf("wide"), 3);
    EXPECT_EQ(atlas.Find("panel"), atlas.Get(1));
    EXPECT_EQ(atlas.Find("nothing"), nullptr);
    EXPECT_EQ(atlas.Get(-1), nullptr);
    EXPECT_EQ(atlas.Get(4), nullptr);
    EXPECT_EQ(atlas.Get(1)->border, glm::vec4(8, 8, 8, 8));
    EXPECT_FALSE(atlas.Get(0)->HasBorder());
}

TEST(UiSpriteAtlasTest, TextureCoordinatesCountFromTheBottomRow) {
    const SpriteAtlas atlas = SpriteAtlas::Load(DATA, "ui/TestAtlas");
    ASSERT_EQ(atlas.Count(), 4);
    // coin: [32, 0, 16, 16] of a 64 x 32 texture, rect rows counted from the top.
    EXPECT_EQ(atlas.Get(2)->uv, (UvRect{0.5f, 0.5f, 0.75f, 1.0f}));
    // wide: [32, 16, 32, 8]
    EXPECT_EQ(atlas.Get(3)->uv, (UvRect{0.5f, 0.25f, 1.0f, 0.5f}));
}

// Sampling the texture at the middle of each sprite's coordinates finds that sprite's colour.
TEST(UiSpriteAtlasTest, CoordinatesSampleTheSpritesOwnPixels) {
    const SpriteAtlas atlas = SpriteAtlas::Load(DATA, "ui/TestAtlas");
    const Bitmap& pixels = atlas.Texture().Pixels();
    const struct {
        const char* sprite;
        glm::u8vec4 color;
    } cases[] = {
        {"white", {255, 255, 255, 255}},
        {"panel", {0, 0, 255, 255}},
        {"coin", {255, 220, 0, 255}},
        {"wide", {255, 0, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const glm::vec2 middle = atlas.Find(c.sprite)->uv.At({0.5f, 0.5f});
        // The coordinates are scaled to pixels without a flip, so the bitmap's row 0 is the bottom
        // row as well. For the coin the middle is (0.625, 0.75), which is pixel (40, 24).
        EXPECT_EQ(pixels.At(static_cast<int>(middle.x * pixels.width), static_cast<int>(middle.y * pixels.height)),
                  c.color);
    }
    // The panel's bottom-left corner is one of its red corners.
    const glm::vec2 corner = atlas.Find("panel")->uv.At({0.05f, 0.05f});
    EXPECT_EQ(pixels.At(static_cast<int>(corner.x * pixels.width), static_cast<int>(corner.y * pixels.height)),
              glm::u8vec4(255, 0, 0, 255));
}

// Each broken sidecar warns once, naming the file and the JSON field, and keeps every entry so the
// indices used by <sprite=N> tags stay where they were.
TEST(UiSpriteAtlasTest, ParseErrorsNameTheFileAndField) {
    // A bad rect empties its own sprite and keeps its slot: in the third row "a" is empty at 0 and
    // "b" stays at 1. A bad border, name or unknown key leaves the rect alone, so emptyIndex is
    // -1. Border [3, 0, 3, 0] fails because 3 + 3 is more than the width of 4.
    const struct {
        const char* json;
        const char* field;
        int count;
        int emptyIndex;  // -1: every sprite kept its rect
    } cases[] = {
        {"this is not json", "/:", 0, -1},
        {R"({"sprites": 5})", "/sprites:", 0, -1},
        {R"({"sprites": [{"name": "a"}, {"name": "b", "rect": [0, 0, 4, 4]}]})", "/sprites/0/rect:", 2, 0},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4]}]})", "/sprites/0/rect:", 1, 0},
        {R"({"sprites": [{"name": "a", "rect": [-1, 0, 4, 4]}]})", "/sprites/0/rect/0:", 1, 0},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4.5, 4]}]})", "/sprites/0/rect/2:", 1, 0},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 0, 4]}]})", "/sprites/0/rect:", 1, 0},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4]}, 7]})", "/sprites/1:", 2, 1},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "border": [3, 0, 3, 0]}]})", "/sprites/0/border:", 1, -1},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "boarder": [1, 1, 1, 1]}]})", "/sprites/0/boarder:", 1,
         -1},
        {R"({"sprites": [{"rect": [0, 0, 4, 4]}]})", "/sprites/0/name:", 1, -1},
        {R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4]}, {"name": "a", "rect": [4, 0, 4, 4]}]})",
         "/sprites/1/name:", 2, -1},
        {R"({"texture": "../outside", "sprites": []})", "/texture:", 0, -1},
        {R"({"textures": "ui/x", "sprites": []})", "/textures:", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LogCapture log;
        const SpriteAtlas atlas = SpriteAtlas::FromJson(c.json, "ui/Broken");
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
        // The first check allows one warning in total and this one ties it to the field, so a
        // second warning about the same fault would fail the test.
        EXPECT_EQ(log.Count(LogLevel::WARNING, std::string("sprite atlas 'ui/Broken': ") + c.field), 1) << log.All();
        ASSERT_EQ(atlas.Count(), c.count);
        for (int i = 0; i < atlas.Count(); ++i) EXPECT_EQ(atlas.Get(i)->Empty(), i == c.emptyIndex) << i;
    }
}

TEST(UiSpriteAtlasTest, RejectedBorderLeavesThePlainSprite) {
    LogCapture log;
    // The left and right borders fit, 1 + 1 in a width of 4, but 3 + 3 is more than the height of
    // 4. The whole border is dropped, not just the pair that fails.
    const SpriteAtlas atlas = SpriteAtlas::FromJson(
        R"({"sprites": [{"name": "a", "rect": [0, 0, 4, 4], "border": [1, 3, 1, 3]}]})", "ui/Broken");
    ASSERT_EQ(atlas.Count(), 1);
    EXPECT_FALSE(atlas.Get(0)->HasBorder());
    EXPECT_EQ(atlas.Get(0)->width, 4);
}

TEST(UiSpriteAtlasTest, TextureDefaultsToTheSidecarsOwnPath) {
    EXPECT_EQ(SpriteAtlas::FromJson(R"({"sprites": []})", "UI/Menu").TexturePath(), "UI/Menu");
    EXPECT_EQ(SpriteAtlas::FromJson(R"({"texture": "UI/Shared", "sprites": []})", "UI/Menu").TexturePath(),
              "UI/Shared");
}

TEST(UiSpriteAtlasTest, RectOutsideTheTextureIsCutToFit) {
    SpriteAtlas atlas = SpriteAtlas::FromJson(
        R"({"sprites": [{"name": "edge", "rect": [8, 4, 16, 16], "border": [6, 6, 6, 6]}]})", "ui/Edge");
    LogCapture log;
    // The 16 x 16 image leaves 16 - 8 = 8 columns and 16 - 4 = 12 rows of the rect. The borders of
    // 6 + 6 fitted the old width of 16 but not 8, so they must shrink too. Rows 4..16 from the top
    // are 0..12 from the bottom, hence v from 0 to 0.75.
    atlas.SetTexture(Image::FromPixels(16, 16, std::vector<std::uint8_t>(16 * 16 * 4, 255)));
    EXPECT_EQ(log.Count(LogLevel::WARNING, "'ui/Edge': /sprites/0/rect"), 1) << log.All();
    const Sprite& sprite = *atlas.Get(0);
    EXPECT_EQ(sprite.width, 8);
    EXPECT_EQ(sprite.height, 12);
    EXPECT_LE(sprite.border.x + sprite.border.z, 8.0f);
    EXPECT_EQ(sprite.uv, (UvRect{0.5f, 0.0f, 1.0f, 0.75f}));
}

TEST(UiSpriteAtlasTest, MissingFilesWarnAndLeaveAnAtlasThatDrawsNothing) {
    {
        LogCapture log;
        const SpriteAtlas atlas = SpriteAtlas::Load(DATA, "ui/MissingTexture");
        EXPECT_EQ(log.Count(LogLevel::WARNING, "NoSuchTexture.png"), 1) << log.All();
        EXPECT_EQ(log.Count(LogLevel::WARNING, "'ui/MissingTexture': no texture"), 1) << log.All();
        EXPECT_EQ(atlas.Count(), 1);
        EXPECT_TRUE(atlas.Texture().Pixels().IsEmpty());
    }
    // A missing file, a path that climbs out of the data folder and an absolute path all end the
    // same way: no sprites and a single warning.
    for (const char* path : {"ui/NoSuchAtlas", "../ui/TestAtlas", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_EQ(SpriteAtlas::Load(DATA, path).Count(), 0);
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
    }
}

}  // namespace
}  // namespace engine
