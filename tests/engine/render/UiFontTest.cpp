/*
 * Loads a real TrueType file and checks what the baked font offers: glyph lookup, metrics, atlas
 * pixels, kerning and moves. The fixture's tests share one font of 32 pixels, made before the
 * first of them and deleted after the last, and they only read it. Tests that need another size or
 * faulty input build a font of their own. The bad-input tests open a new LogCapture for each load,
 * so a warning count belongs to that load alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/text/Font.h"

namespace engine {
namespace {

const std::string FONT_FILE = SALVO_TEST_DATA "/ui/DejaVuSans.ttf";

class UiFontTest : public ::testing::Test {
protected:
    // The font is static because gtest calls this hook without a test instance, once for the whole
    // suite. A pointer lets the load wait until this moment.
    static void SetUpTestSuite() { font = new Font(Font::LoadFile(FONT_FILE, 32.0f)); }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    static Font* font;
};
Font* UiFontTest::font = nullptr;

TEST_F(UiFontTest, BakesAsciiLatin1AndTypographicExtras) {
    ASSERT_TRUE(font->Valid());
    std::vector<char32_t> wanted;
    for (char32_t c = 0x20; c <= 0x7E; ++c) wanted.push_back(c);
    // Starts at 0xA0 because 0x80 to 0x9F are control codes in Latin-1, just as 0x7F below is one
    // in ASCII.
    for (char32_t c = 0xA0; c <= 0xFF; ++c) wanted.push_back(c);
    // Em dash, right single quote, left double quote, ellipsis, euro sign and the replacement
    // character.
    for (char32_t c : {0x2014, 0x2019, 0x201C, 0x2026, 0x20AC, 0xFFFD}) wanted.push_back(c);
    for (char32_t c : wanted) {
        const Glyph* glyph = font->FindGlyph(c);
        ASSERT_NE(glyph, nullptr) << "U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_EQ(glyph->codepoint, c);
        // The space is in the list too, so a glyph without ink still has to move the pen.
        EXPECT_GT(glyph->advance, 0.0f);
    }
    EXPECT_EQ(font->FindGlyph(0x4E2D), nullptr);  // CJK: not baked
    EXPECT_EQ(font->FindGlyph(0x7F), nullptr);
}

TEST_F(UiFontTest, MetricsScaleWithThePixelSize) {
    const Font big = Font::LoadFile(FONT_FILE, 64.0f);
    EXPECT_GT(font->Ascent(), 0.0f);
    EXPECT_LT(font->Descent(), 0.0f);
    EXPECT_NEAR(big.Ascent(), 2.0f * font->Ascent(), 1e-3f);
    EXPECT_NEAR(big.Descent(), 2.0f * font->Descent(), 1e-3f);
    EXPECT_NEAR(big.LineHeight(), 2.0f * font->LineHeight(), 1e-3f);
    // Sizes are em sizes: the em square is 32 px, so a capital is well below that and above half.
    const Glyph& h = *font->FindGlyph('H');
    EXPECT_GT(h.box.height, 0.6f * 32.0f);
    EXPECT_LT(h.box.height, 32.0f);
    // A whole pixel of slack, against a thousandth for the vertical metrics above, leaves room for
    // an advance that is rounded at each size.
    EXPECT_NEAR(big.FindGlyph('H')->advance, 2.0f * h.advance, 1.0f);
}

TEST_F(UiFontTest, GlyphBoxesSitOnTheBaselineWithYUp) {
    // box.y is the lower edge relative to the baseline, so a letter standing on the line has it
    // near 0 and a descender makes it negative.
    EXPECT_NEAR(font->FindGlyph('H')->box.y, 0.0f, 1.0f);
    EXPECT_GT(font->FindGlyph('H')->box.YMax(), 20.0f);
    EXPECT_LT(font->FindGlyph('g')->box.y, -3.0f);     // descender below the baseline
    EXPECT_GT(font->FindGlyph('\'')->box.y, 10.0f);    // apostrophe high up
    EXPECT_EQ(font->FindGlyph(' ')->box.width, 0.0f);  // nothing to draw, only an advance
}

// The atlas is baked without oversampling: every glyph's quad covers exactly its atlas pixels, and
// those pixels hold its coverage in alpha over white, the right way up.
TEST_F(UiFontTest, AtlasHoldsEachGlyphAtItsTextureCoordinates) {
    const Bitmap& atlas = font->Atlas().Pixels();
    ASSERT_FALSE(atlas.IsEmpty());
    EXPECT_TRUE(atlas.IsCoverage()) << "one byte a pixel, on the CPU and in the device copy";
    EXPECT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height);
    const float width = static_cast<float>(atlas.width);
    const float height = static_cast<float>(atlas.height);
    for (char32_t c : {U'A', U'g', U'@', U'\u00E9', U'\u20AC'}) {
        const Glyph& glyph = *font->FindGlyph(c);
        SCOPED_TRACE(static_cast<unsigned>(c));
        // A texture coordinate times the atlas size is a position in atlas pixels, so the
        // difference must equal the width of the quad.
        EXPECT_NEAR((glyph.uv.u1 - glyph.uv.u0) * width, glyph.box.width, 1e-3f);
        EXPECT_NEAR((glyph.uv.v1 - glyph.uv.v0) * height, glyph.box.height, 1e-3f);
        // Rounded rather than cut off: a product such as 11.9999 has to select column 12, or the
        // scan below would start one pixel off.
        const int x0 = static_cast<int>(std::lround(glyph.uv.u0 * width));
        const int y0 = static_cast<int>(std::lround(glyph.uv.v0 * height));
        const int w = static_cast<int>(glyph.box.width);
        const int h = static_cast<int>(glyph.box.height);
        int inked = 0;
        int inkedTopHalf = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const glm::u8vec4 p = atlas.At(x, y);
                EXPECT_EQ(p.x, 255);
                inked += p.w > 128;
                // Atlas rows run upwards like the glyph box, so the larger y values are the upper
                // half. If the bake were upside down, the wide legs of the A would be counted here
                // and the comparison at the end would fail.
                inkedTopHalf += p.w > 128 && y >= y0 + h / 2;
            }
        EXPECT_GT(inked, 10);
        // Padding around the glyph stays clear, so linear filtering brings in no neighbour.
        for (int x = x0 - 1; x <= x0 + w; ++x) {
            EXPECT_EQ(atlas.At(x, y0 - 1).w, 0);
            EXPECT_EQ(atlas.At(x, y0 + h).w, 0);
        }
        if (c == U'A') {
            EXPECT_LT(inkedTopHalf, inked - inkedTopHalf);  // an A is narrow at the top
        }
    }
}

TEST_F(UiFontTest, KerningPullsAvTogether) {
    const Glyph& a = *font->FindGlyph('A');
    const Glyph& v = *font->FindGlyph('V');
    const Glyph& h = *font->FindGlyph('H');
    // Kerning is in pixels at the 32 pixel size, negative when the pair moves closer. A pair
    // without an adjustment gives exactly 0.
    EXPECT_LT(font->Kerning(a, v), -0.5f);
    EXPECT_EQ(font->Kerning(h, h), 0.0f);
}

TEST_F(UiFontTest, MovedFontKeepsWorking) {
    Font moved = Font::LoadFile(FONT_FILE, 20.0f);
    // Read before the move, since the source is not to be relied on afterwards.
    const float kern = moved.Kerning(*moved.FindGlyph('A'), *moved.FindGlyph('V'));
    Font target;
    // Assigns to an existing empty font, so it is move assignment that runs here. The glyphs are
    // then looked up afresh in the target, and the kerning must match exactly because the same
    // data answers.
    target = std::move(moved);
    ASSERT_TRUE(target.Valid());
    EXPECT_EQ(target.Kerning(*target.FindGlyph('A'), *target.FindGlyph('V')), kern);
    EXPECT_NE(target.FindGlyph('x'), nullptr);
}

TEST(UiFontBadInputTest, BadBytesGiveAnEmptyUsableFont) {
    const std::vector<std::uint8_t> real = *FileBytes::Read(FONT_FILE);
    std::vector<std::uint8_t> lyingDirectory(real.begin(), real.begin() + 64);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '!', '!', '!', '!'}},
        {"collection header only", {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0}},
        // A real header whose table directory points far past the 64 bytes kept.
        {"cut after the header", lyingDirectory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const Font font = Font::FromBytes(c.bytes, 32.0f, c.name);
        // The case name is passed in as the source and then searched for in the log, so the one
        // warning has to say which input was bad.
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.name), 1) << log.All();
        EXPECT_FALSE(font.Valid());
        EXPECT_EQ(font.GlyphCount(), 0);
        // Lookups on a font that failed to load must still answer, with null or zero, so a caller
        // can go on without text.
        EXPECT_EQ(font.FindGlyph('A'), nullptr);
        EXPECT_EQ(font.LineHeight(), 0.0f);
        EXPECT_TRUE(font.Atlas().Pixels().IsEmpty());
    }
}

TEST(UiFontBadInputTest, UnreadableFilesWarnWithTheirPath) {
    for (const char* file : {"NotAFont.ttf", "NoSuchFont.ttf"}) {
        SCOPED_TRACE(file);
        LogCapture log;
        EXPECT_FALSE(Font::LoadFile(SALVO_TEST_DATA "/ui/" + std::string(file), 32.0f).Valid());
        // Searching for the file name rather than just any warning proves that the message carries
        // the path.
        EXPECT_EQ(log.Count(LogLevel::WARNING, file), 1) << log.All();
    }
}

TEST(UiFontBadInputTest, PixelSizeOutOfRangeIsClampedWithAWarning) {
    // NAN is the awkward case: it compares false with everything, so a clamp made of plain
    // comparisons can let it through. The two bounds checks below would catch that, as both fail
    // for NAN.
    for (float size : {0.0f, -5.0f, NAN, 10000.0f}) {
        SCOPED_TRACE(size);
        LogCapture log;
        const Font font = Font::LoadFile(FONT_FILE, size);
        EXPECT_EQ(log.Count(LogLevel::WARNING, "pixel size"), 1);
        EXPECT_TRUE(font.Valid());
        EXPECT_GE(font.PixelSize(), Font::MIN_PIXEL_SIZE);
        EXPECT_LE(font.PixelSize(), Font::MAX_PIXEL_SIZE);
    }
}

}  // namespace
}  // namespace engine
