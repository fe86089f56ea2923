/*
 * Breaks a working TrueType font one field at a time and checks that FontFileCheck and
 * Font::FromBytes agree on what can still be used. DamagedFont loads the fixture and finds its
 * tables and outlines by the offsets of the font format, so a case can overwrite a few bytes in
 * place. Damage to shared structure must refuse the whole font, damage to one outline only its
 * characters. Each case takes a fresh DamagedFont and hands the same damaged bytes to both the
 * check and the loader.
 */
#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontFileCheck.h"

namespace engine {
namespace {

// The fixture font with a way to find and damage its structures.
class DamagedFont {
public:
    DamagedFont() : bytes(*FileBytes::Read(SALVO_TEST_DATA "/ui/DejaVuSans.ttf")) {}

    // Walks the table directory: after 12 bytes of header come 16-byte records of tag, checksum,
    // offset and length. Record 2 starts at 12 + 32 = 44, so its table's offset is read at 52. A
    // tag that is not there gives 0.
    std::size_t Table(const char* tag) const {
        const std::size_t tables = Get16(4);
        for (std::size_t i = 0; i < tables; ++i)
            if (std::memcmp(&bytes[12 + i * 16], tag, 4) == 0) return Get32(12 + i * 16 + 8);
        return 0;
    }
    // Goes through the font's own cmap, so a character the font lacks gives 0, the missing glyph.
    int GlyphOf(char32_t c) const {
        stbtt_fontinfo info;
        stbtt_InitFont(&info, bytes.data(), 0);
        return stbtt_FindGlyphIndex(&info, static_cast<int>(c));
    }
    // head + 50 holds the loca format: 1 for 32-bit byte offsets, otherwise 16-bit offsets stored
    // halved. In the short form glyph 5 is read at loca + 10, and a stored 300 means byte 600 of
    // glyf.
    std::size_t GlyphAt(int glyph) const {
        const bool longLoca = Get16(Table("head") + 50) == 1;
        const std::size_t loca = Table("loca");
        return Table("glyf") + (longLoca ? Get32(loca + glyph * 4u) : Get16(loca + glyph * 2u) * 2u);
    }
    // Font files are big-endian: bytes 0x12 0x34 read as 0x1234.
    std::uint32_t Get16(std::size_t at) const { return (bytes[at] << 8) | bytes[at + 1]; }
    std::uint32_t Get32(std::size_t at) const { return (Get16(at) << 16) | Get16(at + 2); }
    void Put16(std::size_t at, std::uint32_t v) {
        bytes[at] = static_cast<std::uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<std::uint8_t>(v);
    }
    void Put32(std::size_t at, std::uint32_t v) {
        Put16(at, v >> 16);
        Put16(at + 2, v & 0xFFFF);
    }

    std::vector<std::uint8_t> bytes;
};

// Damage that would send stb_truetype outside the data or into an assertion: the font is refused
// whole, with the reason in the warning.
TEST(UiFontFileCheckTest, RefusesFontsWhoseStructureLeavesItsTables) {
    const struct {
        const char* name;
        std::function<void(DamagedFont&)> damage;
        const char* reason;
    } cases[] = {
        {"CFF outlines", [](DamagedFont& f) { std::memcpy(f.bytes.data(), "OTTO", 4); }, "CFF"},
        {"units per em of 1", [](DamagedFont& f) { f.Put16(f.Table("head") + 18, 1); }, "units per em"},
        {"loca past glyf",
         [](DamagedFont& f) {
             // loca has one entry more than there are glyphs, and maxp + 4 holds the glyph count,
             // so this entry is where the last glyph ends.
             const std::size_t loca = f.Table("loca");
             const std::size_t last = f.Get16(f.Table("maxp") + 4);
             const bool longLoca = f.Get16(f.Table("head") + 50) == 1;
             if (longLoca)
                 f.Put32(loca + last * 4, 0x7FFFFFF0u);
             else
                 f.Put16(loca + last * 2, 0xFFFF);
         },
         "outside the glyf table"},
        {"no horizontal metrics", [](DamagedFont& f) { f.Put16(f.Table("hhea") + 34, 0); }, "metrics count"},
        {"cmap subtable past the table", [](DamagedFont& f) { f.Put32(f.Table("cmap") + 8, 0x00FFFFFFu); },
         "cmap subtable"},
        {"a table past the end", [](DamagedFont& f) { f.Put32(12 + 12, 0x7FFFFFFFu); }, "past the end"},
        // Found by fuzzing: stb_truetype asserts on a cmap format it does not know.
        {"Unicode cmap of an unreadable format",
         [](DamagedFont& f) {
             // Each 8-byte encoding record ends in its subtable's offset from the start of cmap,
             // and a subtable starts with its format. All of them are rewritten, so no readable
             // one is left to fall back on.
             const std::size_t cmap = f.Table("cmap");
             for (std::size_t i = 0; i < f.Get16(cmap + 2); ++i) f.Put16(cmap + f.Get32(cmap + 4 + i * 8 + 4), 2);
         },
         "format 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedFont font;
        c.damage(font);
        EXPECT_EQ(FontFileCheck(font.bytes).FontOffset(), -1);
        // Starts after the direct check, so the one warning expected is the loader's.
        LogCapture log;
        const Font loaded = Font::FromBytes(font.bytes, 24.0f, "damaged");
        EXPECT_FALSE(loaded.Valid());
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.reason), 1) << log.All();
    }
}

// Damage confined to one outline costs only the characters drawn with it.
TEST(UiFontFileCheckTest, DropsCharactersWithDamagedOutlines) {
    const struct {
        const char* name;
        char32_t victim;
        // The glyph header takes 10 bytes. After it a composite has its first component's flags at
        // +10 and glyph index at +12, while a simple glyph has the last point of each contour from
        // +10 on.
        std::function<void(DamagedFont&, std::size_t glyphAt, int glyph)> damage;
    } cases[] = {
        // Components placed by matching points make stb_truetype assert.
        {"composite without offsets", U'\u00E9',
         [](DamagedFont& f, std::size_t at, int) { f.Put16(at + 10, f.Get16(at + 10) & ~2u); }},
        {"composite containing itself", U'\u00E9',
         [](DamagedFont& f, std::size_t at, int glyph) { f.Put16(at + 12, glyph); }},
        {"composite naming no glyph", U'\u00E9', [](DamagedFont& f, std::size_t at, int) { f.Put16(at + 12, 0xFFFF); }},
        {"more points than bytes", U'A',
         [](DamagedFont& f, std::size_t at, int) {
             // The last contour's end also fixes the number of points: 0xFFFE claims 65535 of
             // them.
             const int contours = static_cast<int>(f.Get16(at));
             f.Put16(at + 10 + (contours - 1) * 2, 0xFFFE);
         }},
        // stb finds a contour's start by counting up to the previous one's end.
        {"contour ends that fall", U'B',
         [](DamagedFont& f, std::size_t at, int) { f.Put16(at + 10 + 2, f.Get16(at + 10) - 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DamagedFont font;
        const int glyph = font.GlyphOf(c.victim);
        ASSERT_GT(glyph, 0);
        c.damage(font, font.GlyphAt(glyph), glyph);
        const FontFileCheck check(font.bytes);
        ASSERT_GE(check.FontOffset(), 0) << check.Problem();
        EXPECT_FALSE(check.GlyphIsSafe(glyph));
        // A neighbour that must survive: B, or C when B is the victim.
        const char32_t intact = c.victim == U'B' ? U'C' : U'B';
        EXPECT_TRUE(check.GlyphIsSafe(font.GlyphOf(intact)));
        LogCapture log;
        const Font loaded = Font::FromBytes(font.bytes, 24.0f, "damaged");
        ASSERT_TRUE(loaded.Valid());
        EXPECT_EQ(loaded.FindGlyph(c.victim), nullptr);
        EXPECT_NE(loaded.FindGlyph(intact), nullptr);
        EXPECT_EQ(log.Count(LogLevel::WARNING, "damaged outlines"), 1) << log.All();
    }
}

// Found by the font fuzz target with stb compiled in: the outline of the only glyph ends in a contour
// of one point off the curve, and stb reads the point after it, past its buffer of points.
TEST(UiFontFileCheckTest, AContourOfOneOffCurvePointAtTheEndIsNotDrawn) {
    const std::vector<std::uint8_t> bytes = *FileBytes::Read(SALVO_TEST_DATA "/ui/LoneOffCurveLastPoint.ttf");
    const FontFileCheck check(bytes);
    ASSERT_GE(check.FontOffset(), 0) << check.Problem();
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, bytes.data(), static_cast<int>(check.FontOffset())));
    int refused = 0;
    for (int c = 0x20; c < 0x100; ++c) {
        const int glyph = stbtt_FindGlyphIndex(&info, c);
        if (glyph > 0 && !check.GlyphIsSafe(glyph)) ++refused;
    }
    EXPECT_GT(refused, 0);
    LogCapture log;
    const Font loaded = Font::FromBytes(bytes, 8.0f, "lone point");
    // With its only glyph refused the font has nothing left to draw, so it is not valid, unlike a
    // font that loses one character of many.
    EXPECT_FALSE(loaded.Valid()) << log.All();
    EXPECT_EQ(log.Count(LogLevel::WARNING, "has none of the characters we draw"), 1) << log.All();
}

// The other side of the checks above: a rule that is too strict would show here as a refused
// glyph.
TEST(UiFontFileCheckTest, AcceptsTheIntactFontAndEveryGlyphItBakes) {
    const DamagedFont font;
    const FontFileCheck check(font.bytes);
    ASSERT_EQ(check.FontOffset(), 0) << check.Problem();
    for (char32_t c = 0x20; c < 0x100; ++c) {
        const int glyph = font.GlyphOf(c);
        if (glyph > 0) {
            EXPECT_TRUE(check.GlyphIsSafe(glyph)) << static_cast<unsigned>(c);
        }
    }
}

}  // namespace
}  // namespace engine
