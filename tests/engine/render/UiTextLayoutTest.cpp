/*
 * Checks text layout by measuring: it lays out short strings with a real font and sprite atlas,
 * then compares line widths, baselines and quads with values worked out from font metrics or from
 * a second layout. The font and atlas are loaded once and shared by the layout tests, while a
 * default style built per call gives each test its own copy to change. Expected widths come from
 * laying out the expected words alone on one line, so few glyph measurements are hard-coded. Tests
 * about warnings open a log capture before the call that should or should not warn. The UTF-8
 * decoding test at the end stands apart from the fixture and needs neither font nor atlas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

// Absolute tolerance for comparing floats that are summed in a different order by the layout and
// by the expectation.
constexpr float EPS = 1e-3f;
// Wide enough that the short strings laid out in it break only at newlines, never for lack of
// room.
const UiRect WIDE{0.0f, 0.0f, 100000.0f, 100.0f};

// Holds the font and atlas in statics because loading them reads files. GoogleTest runs the suite
// set-up before the first test and the tear-down after the last, so a test must leave both objects
// as it found them.
class UiTextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The path is joined by literal concatenation, so SALVO_TEST_DATA must expand to a string
        // literal. The 32 here matches the size in Style(), which lets tests compare layouts with
        // the font's own metrics without scaling them.
        font = new Font(Font::LoadFile(SALVO_TEST_DATA "/ui/DejaVuSans.ttf", 32.0f));
        sheet = new SpriteAtlas(SpriteAtlas::Load(SALVO_TEST_DATA, "ui/TestAtlas"));
    }
    static void TearDownTestSuite() {
        delete font;
        delete sheet;
    }

    // Reads the shared pointers, so it can run only after the suite set-up. As the default
    // argument of Width() it is evaluated at each call, not when the class is defined.
    static TextStyle Style() {
        TextStyle style;
        style.font = font;
        style.size = 32.0f;
        style.spriteSheet = sheet;
        return style;
    }

    // Width of the text laid out alone on one line.
    static float Width(std::string_view text, TextStyle style = Style()) {
        // The style arrives by value, so turning wrapping off here does not reach the caller's
        // copy.
        style.wrap = false;
        const TextLayoutResult result = TextLayout::Layout(text, WIDE, style);
        return result.lines.empty() ? 0.0f : result.lines[0].width;
    }

    // Tells glyph quads from sprite quads by texture address: glyphs draw from the font's atlas
    // and inline sprites from the sheet's. Each match adds 1 through the bool conversion.
    static int CountTexture(const TextLayoutResult& result, const Texture* texture) {
        int n = 0;
        for (const UiQuad& quad : result.quads) n += quad.texture == texture;
        return n;
    }

    static Font* font;
    static SpriteAtlas* sheet;
};
Font* UiTextLayoutTest::font = nullptr;
SpriteAtlas* UiTextLayoutTest::sheet = nullptr;

// Rect widths are set relative to measured text. With room for "one tw" the second word does not
// fit, and it must move down whole instead of splitting after "tw". Spaces at a break or at the
// end of the text count towards no line, so "trailing   " fits a rect exactly as wide as
// "trailing". Spaces that start a line after a newline do count, and a final newline opens one
// more, empty line.
TEST_F(UiTextLayoutTest, WrapsAtSpacesAndDropsTheBreakingSpaces) {
    const struct {
        const char* text;
        std::string widthOf;  // the rect is this wide (plus `extra`)
        float extra;
        // Expected lines as text; the test compares only their number and widths, not their
        // characters.
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", "one two", 1.0f, {"one two", "three"}},
        {"one two three", "one two three", 0.0f, {"one two three"}},
        {"one two three", "three", 1.0f, {"one", "two", "three"}},
        {"one   two", "one", 1.0f, {"one", "two"}},
        {"one two", "one tw", 0.0f, {"one", "two"}},
        {"a\nb c", "a b c", 10.0f, {"a", "b c"}},
        {"a\n\nb", "a", 10.0f, {"a", "", "b"}},
        {"done\n", "done", 10.0f, {"done", ""}},
        {"trailing   ", "trailing", 0.0f, {"trailing"}},
        {"\n  indented", "indented", 100.0f, {"", "  indented"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const UiRect rect{0.0f, 0.0f, Width(c.widthOf) + c.extra, 500.0f};
        const TextLayoutResult result = TextLayout::Layout(c.text, rect, Style());
        // Asserted, not just expected, because the loop below indexes the result by the expected
        // count.
        ASSERT_EQ(result.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NEAR(result.lines[i].width, Width(c.lines[i]), EPS) << i;
    }
}

// A line may also end right after a hyphen (a code in dashed groups wraps between its groups), but
// a space further on is still the later break.
TEST_F(UiTextLayoutTest, WrapsAfterAHyphenKeepingItOnTheLine) {
    // With room for "041C-G", the break falls after "041C-" because "G082-" does not fit beside
    // it. With room for "red-green s", both the hyphen and the space are possible breaks, and the
    // space wins as the later one. The expected widths include the hyphen, so it must stay at the
    // end of its line.
    const struct {
        const char* text;
        std::string widthOf;
        std::vector<std::string> lines;
    } cases[] = {
        {"041C-G082-0810", "041C-G082-", {"041C-G082-", "0810"}},
        {"041C-G082-0810", "041C-G", {"041C-", "G082-", "0810"}},
        {"one two-three", "one two-", {"one two-", "three"}},
        {"red-green safe", "red-green s", {"red-green", "safe"}},
        {"a-b", "a-b", {"a-b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const UiRect rect{0.0f, 0.0f, Width(c.widthOf) + 1.0f, 500.0f};
        const TextLayoutResult result = TextLayout::Layout(c.text, rect, Style());
        ASSERT_EQ(result.lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NEAR(result.lines[i].width, Width(c.lines[i]), EPS) << i;
    }
}

// With no space or hyphen to break at, the line is filled letter by letter. The half unit of slack
// lets "super" fit without room for the next letter.
TEST_F(UiTextLayoutTest, AWordLongerThanTheLineBreaksInsideIt) {
    const std::string word = "supercalifragilistic";
    const UiRect rect{0.0f, 0.0f, Width("super") + 0.5f, 500.0f};
    const TextLayoutResult result = TextLayout::Layout(word, rect, Style());
    ASSERT_GE(result.lines.size(), 4u);
    EXPECT_NEAR(result.lines[0].width, Width("super"), EPS);
    for (const TextLine& line : result.lines) {
        EXPECT_LE(line.width, rect.width);
        // A zero width would mean a line was emitted without taking any letter.
        EXPECT_GT(line.width, 0.0f);
    }
    // One glyph quad per letter shows that breaking inside the word neither loses nor repeats a
    // letter, nor draws an added hyphen.
    EXPECT_EQ(static_cast<std::size_t>(CountTexture(result, &font->Atlas())), word.size());
}

TEST_F(UiTextLayoutTest, WithoutWrappingALineRunsPastTheRect) {
    TextStyle style = Style();
    style.wrap = false;
    const TextLayoutResult result = TextLayout::Layout("one two three", {0, 0, 10, 100}, style);
    ASSERT_EQ(result.lines.size(), 1u);
    EXPECT_NEAR(result.lines[0].width, Width("one two three"), EPS);
}

// The y axis points up: the rect spans 200 to 500, so its top edge is 500 and its middle 350. Top
// alignment puts the baseline one ascent below 500. Bottom alignment subtracts the descent, which
// is negative, so the baseline sits above 200 and the tails of letters stay inside.
TEST_F(UiTextLayoutTest, AlignmentPlacesTheLineInTheRect) {
    const UiRect rect{100.0f, 200.0f, 400.0f, 300.0f};
    const float w = Width("Hello");
    const float ascent = font->Ascent();
    const float descent = font->Descent();
    // Height of a single line from its lowest to its highest extent. Subtracting the negative
    // descent adds its size to the ascent.
    const float band = ascent - descent;
    const struct {
        TextAlignH h;
        TextAlignV v;
        float x;
        float baseline;
    } cases[] = {
        {TextAlignH::LEFT, TextAlignV::TOP, 100.0f, 500.0f - ascent},
        {TextAlignH::CENTER, TextAlignV::TOP, 100.0f + (400.0f - w) / 2.0f, 500.0f - ascent},
        {TextAlignH::RIGHT, TextAlignV::TOP, 500.0f - w, 500.0f - ascent},
        {TextAlignH::LEFT, TextAlignV::MIDDLE, 100.0f, 350.0f + band / 2.0f - ascent},
        {TextAlignH::CENTER, TextAlignV::MIDDLE, 100.0f + (400.0f - w) / 2.0f, 350.0f + band / 2.0f - ascent},
        {TextAlignH::RIGHT, TextAlignV::BOTTOM, 500.0f - w, 200.0f - descent},
    };
    TextStyle left = Style();
    // The first glyph's quad starts at its own bearing from the line's x, not exactly on it.
    // Measuring that offset once with the default left alignment, where the line starts at 100,
    // gives the value each other alignment must keep.
    const float firstGlyphOffset = TextLayout::Layout("Hello", rect, left).quads[0].dest.x - 100.0f;
    for (const auto& c : cases) {
        // Packs both enum values into one number to identify the failing case, horizontal in the
        // tens and vertical in the units.
        SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
        TextStyle style = Style();
        style.alignH = c.h;
        style.alignV = c.v;
        const TextLayoutResult result = TextLayout::Layout("Hello", rect, style);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_NEAR(result.lines[0].x, c.x, EPS);
        EXPECT_NEAR(result.lines[0].baseline, c.baseline, EPS);
        // The glyphs move with the line.
        EXPECT_NEAR(result.quads[0].dest.x, c.x + firstGlyphOffset, EPS);
    }
}

// Bottom alignment anchors the last line: with the rect at y 0 its baseline is minus the descent,
// and the first line sits one line height above. The block is as wide as its widest line, and its
// height is one band plus one line height for the second line.
TEST_F(UiTextLayoutTest, EachLineOfABlockIsAlignedOnItsOwn) {
    TextStyle style = Style();
    style.alignH = TextAlignH::RIGHT;
    style.alignV = TextAlignV::BOTTOM;
    const UiRect rect{0.0f, 0.0f, 300.0f, 400.0f};
    const TextLayoutResult result = TextLayout::Layout("wide line\nx", rect, style);
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_NEAR(result.lines[0].x, 300.0f - Width("wide line"), EPS);
    EXPECT_NEAR(result.lines[1].x, 300.0f - Width("x"), EPS);
    EXPECT_NEAR(result.lines[1].baseline, -font->Descent(), EPS);
    EXPECT_NEAR(result.lines[0].baseline - result.lines[1].baseline, font->LineHeight(), EPS);
    EXPECT_NEAR(result.size.x, Width("wide line"), EPS);
    EXPECT_NEAR(result.size.y, font->Ascent() - font->Descent() + font->LineHeight(), EPS);
}

// Size 64 with a font loaded at 32 doubles each measure. The baseline step is then 2 x 1.5 = 3
// line heights, since spacing multiplies on top of the scale.
TEST_F(UiTextLayoutTest, SizeAndLineSpacingScaleTheLayout) {
    TextStyle style = Style();
    style.size = 64.0f;
    style.lineSpacing = 1.5f;
    const TextLayoutResult result = TextLayout::Layout("AV\nAV", WIDE, style);
    ASSERT_EQ(result.lines.size(), 2u);
    // The reference is measured at size 32 and doubled, which doubles its rounding error too,
    // hence the doubled tolerance.
    EXPECT_NEAR(result.lines[0].width, 2.0f * Width("AV"), 2.0f * EPS);
    EXPECT_NEAR(result.lines[0].baseline - result.lines[1].baseline, 2.0f * font->LineHeight() * 1.5f, EPS);
}

TEST_F(UiTextLayoutTest, KerningIsApplied) {
    const Glyph& a = *font->FindGlyph('A');
    const Glyph& v = *font->FindGlyph('V');
    EXPECT_NEAR(Width("AV"), a.advance + font->Kerning(a, v) + v.advance, EPS);
    // Guards the check above: if the pair had no kerning, that sum would hold even with kerning
    // ignored. Requiring at least half a unit of tightening proves that the pair really kerns.
    EXPECT_LT(Width("AV"), Width("A") + Width("V") - 0.5f);
}

// A sprite is scaled to the height of the text band and keeps its aspect, so sprite 3, four times
// as wide as high, advances the line by four bands.
TEST_F(UiTextLayoutTest, InlineSpriteWidensItsLineByItsAdvance) {
    const float band = TextLayout::BandHeight(Style());
    EXPECT_NEAR(band, font->Ascent() - font->Descent(), EPS);
    const struct {
        const char* tag;
        int index;
        float aspect;  // fixture sprite width / height
    } cases[] = {{"<sprite=2>", 2, 1.0f}, {"<sprite=3>", 3, 4.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const TextLayoutResult result = TextLayout::Layout(std::string("500") + c.tag, WIDE, Style());
        const Sprite& sprite = *sheet->Get(c.index);
        EXPECT_NEAR(TextLayout::SpriteAdvance(sprite, Style()), c.aspect * band, EPS);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_NEAR(result.lines[0].width, Width("500") + c.aspect * band, EPS);

        // Asserted before taking the last quad, so the checks below are known to have a sprite to
        // look at.
        ASSERT_EQ(CountTexture(result, &sheet->Texture()), 1);
        const UiQuad& quad = result.quads.back();  // sprites come last
        EXPECT_EQ(quad.texture, &sheet->Texture());
        EXPECT_EQ(quad.uv, sprite.uv);
        EXPECT_NEAR(quad.dest.x, result.lines[0].x + Width("500"), EPS);
        // The quad's y is its bottom edge. Adding the negative descent to the baseline puts it at
        // the foot of the band, and its height then reaches up to the ascent.
        EXPECT_NEAR(quad.dest.y, result.lines[0].baseline + font->Descent(), EPS);
        EXPECT_NEAR(quad.dest.width, c.aspect * band, EPS);
        EXPECT_NEAR(quad.dest.height, band, EPS);
    }
}

// The glyph takes the full label colour, red at alpha 0.5, while the sprite gets white at the same
// alpha, so it fades with the label but keeps its own colours.
TEST_F(UiTextLayoutTest, InlineSpriteTakesTheLabelsAlphaNotItsColour) {
    TextStyle style = Style();
    style.color = {1.0f, 0.0f, 0.0f, 0.5f};
    const TextLayoutResult result = TextLayout::Layout("a<sprite=2>", WIDE, style);
    ASSERT_EQ(result.quads.size(), 2u);
    EXPECT_EQ(result.quads[0].color, style.color);
    EXPECT_EQ(result.quads[1].color, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
}

// Only "500" fits on the first line, so the sprite moves to the second. Sprite 2 is square, which
// makes that line exactly one band wide.
TEST_F(UiTextLayoutTest, SpriteAfterASpaceWrapsLikeAWord) {
    const UiRect rect{0.0f, 0.0f, Width("500") + 1.0f, 500.0f};
    const TextLayoutResult result = TextLayout::Layout("500 <sprite=2>", rect, Style());
    ASSERT_EQ(result.lines.size(), 2u);
    EXPECT_NEAR(result.lines[1].width, TextLayout::BandHeight(Style()), EPS);
}

// A rejected tag leaves no trace in the layout: only "a" and "b" are drawn, and the line is as
// wide as "ab" with nothing between them. The sheet has 4 sprites, so valid numbers run from 0 to
// 3 and 4 is the first one out of range. Signs, trailing letters, an empty value and a number too
// large for a 32-bit int are reported as not being a sprite number, not as out of range.
TEST_F(UiTextLayoutTest, BadTagsDrawNothingAndWarnOnce) {
    const struct {
        const char* text;
        const char* mention;
    } cases[] = {
        {"a<sprite=99>b", "<sprite=99> is beyond sprite sheet 'ui/TestAtlas' (4 sprites)"},
        {"a<sprite=4>b", "<sprite=4> is beyond"},
        {"a<sprite=x>b", "<sprite=x> needs a sprite number"},
        {"a<sprite=>b", "<sprite=> needs"},
        {"a<sprite=-1>b", "<sprite=-1> needs"},
        {"a<sprite=1x>b", "<sprite=1x> needs"},
        {"a<sprite=99999999999>b", "needs a sprite number"},
        {"a<b>b", "<b> is not a known tag"},
        {"a</color>b", "</color> is not a known tag"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        const TextLayoutResult result = TextLayout::Layout(c.text, WIDE, Style());
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();
        // Together with the total count above, this shows that the single warning is the one that
        // names the bad tag.
        EXPECT_EQ(log.Count(LogLevel::WARNING, c.mention), 1) << log.All();
        EXPECT_EQ(result.badTags, 1);
        EXPECT_EQ(CountTexture(result, &sheet->Texture()), 0);
        EXPECT_EQ(CountTexture(result, &font->Atlas()), 2);
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_NEAR(result.lines[0].width, Width("ab"), EPS);
    }
}

// Two of the three tags are bad, so one warning describes one of them and counts the other as "1
// more". The valid sprite at the end must still be drawn.
TEST_F(UiTextLayoutTest, SeveralBadTagsShareOneWarning) {
    LogCapture log;
    const TextLayoutResult result = TextLayout::Layout("<sprite=9> x <what> <sprite=2>", WIDE, Style());
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "(and 1 more bad tags)"), 1) << log.All();
    EXPECT_EQ(result.badTags, 2);
    EXPECT_EQ(CountTexture(result, &sheet->Texture()), 1);
}

TEST_F(UiTextLayoutTest, SpriteTagWithoutASheetIsABadTag) {
    TextStyle style = Style();
    style.spriteSheet = nullptr;
    LogCapture log;
    const TextLayoutResult result = TextLayout::Layout("500 <sprite=2>", WIDE, style);
    EXPECT_EQ(log.Count(LogLevel::WARNING, "has no sprite sheet"), 1) << log.All();
    // Three quads are the digits of "500": the space draws nothing and the sprite is dropped, but
    // the text before it remains.
    EXPECT_EQ(result.quads.size(), 3u);
}

// A '<' with no closing '>' and an empty "<>" are kept as literal characters, without a warning.
TEST_F(UiTextLayoutTest, ALessThanSignThatOpensNoTagIsText) {
    for (const char* text : {"a < b", "x<3", "a<", "<>", "a <b c"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        const TextLayoutResult result = TextLayout::Layout(text, WIDE, Style());
        EXPECT_EQ(log.Count(LogLevel::WARNING), 0) << log.All();
        int visible = 0;
        // Spaces produce no quad, so "a <b c" must give four: a, <, b and c.
        for (const char* p = text; *p; ++p) visible += *p != ' ';
        EXPECT_EQ(static_cast<int>(result.quads.size()), visible);
    }
}

// Each glyph gets one copy per offset: one for a shadow, four for an outline, which uses both
// signs of each distance component.
TEST_F(UiTextLayoutTest, ShadowAndOutlineAddCopiesUnderTheGlyphs) {
    const struct {
        TextEffect effect;
        std::vector<glm::vec2> offsets;
    } cases[] = {
        {TextEffect::SHADOW, {{2.0f, -3.0f}}},
        {TextEffect::OUTLINE, {{2.0f, 3.0f}, {2.0f, -3.0f}, {-2.0f, 3.0f}, {-2.0f, -3.0f}}},
    };
    const TextLayoutResult plain = TextLayout::Layout("Hi", WIDE, Style());
    ASSERT_EQ(plain.quads.size(), 2u);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.effect));
        TextStyle style = Style();
        style.effect = c.effect;
        style.effectColor = {0.0f, 0.0f, 0.0f, 0.5f};
        style.effectDistance = {2.0f, -3.0f};
        style.color = {1.0f, 1.0f, 1.0f, 0.5f};
        const TextLayoutResult result = TextLayout::Layout("Hi", WIDE, style);
        // The 2 is the number of glyphs in "Hi", so an outline gives 8 copies followed by the 2
        // glyphs.
        const std::size_t copies = c.offsets.size() * 2;
        ASSERT_EQ(result.quads.size(), copies + 2);
        // Copies first, so the glyphs draw over them; all from the font atlas so one draw serves.
        for (std::size_t i = 0; i < copies; ++i) {
            const UiQuad& copy = result.quads[i];
            // Copies are grouped by glyph, then by offset. For the outline, copy 5 belongs to
            // glyph 5 / 4 = 1 and uses offset 5 % 4 = 1, which is (2, -3).
            const UiQuad& glyph = plain.quads[i / c.offsets.size()];
            const glm::vec2 offset = c.offsets[i % c.offsets.size()];
            EXPECT_NEAR(copy.dest.x - glyph.dest.x, offset.x, EPS) << i;
            EXPECT_NEAR(copy.dest.y - glyph.dest.y, offset.y, EPS) << i;
            EXPECT_EQ(copy.uv, glyph.uv);
            // The effect's alpha is multiplied by the label's, 0.5 x 0.5 = 0.25, so a fading label
            // takes its shadow or outline with it.
            EXPECT_EQ(copy.color, glm::vec4(0.0f, 0.0f, 0.0f, 0.25f));
            EXPECT_EQ(copy.texture, &font->Atlas());
        }
        // The first quad after the copies is the first real glyph, and the effect must not have
        // moved it.
        EXPECT_EQ(result.quads[copies].dest, plain.quads[0].dest);
    }
}

// Two, three and one bytes must become one quad each, the last showing the replacement character.
// The position checks then tie a quad to its glyph: the glyph's box is relative to the line's x
// and baseline.
TEST_F(UiTextLayoutTest, GlyphQuadsUseTheAtlasCoordinatesOfTheirCharacter) {
    const TextLayoutResult result =
        TextLayout::Layout("\xC3\xA9\xE2\x82\xAC\xFF", WIDE, Style());  // é € and a bad byte
    ASSERT_EQ(result.quads.size(), 3u);
    EXPECT_EQ(result.quads[0].uv, font->FindGlyph(0xE9)->uv);
    EXPECT_EQ(result.quads[1].uv, font->FindGlyph(0x20AC)->uv);
    EXPECT_EQ(result.quads[2].uv, font->FindGlyph(Utf8::REPLACEMENT)->uv);
    const Glyph& e = *font->FindGlyph(0xE9);
    EXPECT_NEAR(result.quads[0].dest.x, result.lines[0].x + e.box.x, EPS);
    EXPECT_NEAR(result.quads[0].dest.y, result.lines[0].baseline + e.box.y, EPS);
}

// Empty text gives no lines, unlike text ending in a newline. An unusable font and a null font
// both draw nothing, but they warn from different places.
TEST_F(UiTextLayoutTest, EmptyOrFontlessTextMeasuresAsNothing) {
    EXPECT_TRUE(TextLayout::Layout("", WIDE, Style()).lines.empty());
    {
        // Opened before the font is built, so it catches the warning from loading; the total of 1
        // then shows that the layout adds none of its own, not even for the sprite tag.
        LogCapture log;
        const Font broken = Font::FromBytes({1, 2, 3}, 32.0f, "broken");
        TextStyle style = Style();
        style.font = &broken;
        const TextLayoutResult result = TextLayout::Layout("Hello <sprite=2>\nworld", WIDE, style);
        EXPECT_TRUE(result.quads.empty());
        EXPECT_EQ(result.size, glm::vec2(0.0f));
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1) << log.All();  // the font's own
    }
    {
        LogCapture log;
        TextStyle style = Style();
        style.font = nullptr;
        EXPECT_TRUE(TextLayout::Layout("Hello", WIDE, style).quads.empty());
        EXPECT_EQ(log.Count(LogLevel::WARNING, "has no font"), 1);
    }
}

// A label keeps its layout's lists and lays out into them again: whatever the text was before (longer,
// with an outline, with a bad tag, with more lines), the result is what a fresh layout gives.
TEST_F(UiTextLayoutTest, LayingOutAgainIntoAKeptResultMatchesAFreshLayout) {
    TextStyle outlined = Style();
    outlined.effect = TextEffect::OUTLINE;
    outlined.effectDistance = {1.0f, 1.0f};
    TextStyle wrapped = Style();
    wrapped.wrap = true;
    const struct {
        const char* before;
        TextStyle beforeStyle;
        const char* after;
        TextStyle afterStyle;
    } cases[] = {
        {"a much longer label than the next", Style(), "short", Style()}, {"outlined", outlined, "plain", Style()},
        {"three\nlines\nhere", Style(), "one line <sprite=1>", Style()},  {"<nope> bad tag", Style(), "fine", Style()},
        {"", Style(), "wraps at the spaces of a long line", wrapped},     {"gone", Style(), "", Style()},
    };
    // Measured from the start of the last long text, so that text has to wrap in the reused
    // result.
    const UiRect narrow{0.0f, 0.0f, Width("wraps at the"), 400.0f};
    for (const auto& c : cases) {
        LogCapture log;  // the bad tag's warning
        TextLayoutResult kept;
        TextLayout::Layout(c.before, narrow, c.beforeStyle, kept);
        TextLayout::Layout(c.after, narrow, c.afterStyle, kept);
        const TextLayoutResult fresh = TextLayout::Layout(c.after, narrow, c.afterStyle);
        ASSERT_EQ(kept.quads.size(), fresh.quads.size()) << c.before << " -> " << c.after;
        for (std::size_t i = 0; i < fresh.quads.size(); ++i) {
            EXPECT_EQ(kept.quads[i].texture, fresh.quads[i].texture) << c.after << " quad " << i;
            EXPECT_NEAR(kept.quads[i].dest.x, fresh.quads[i].dest.x, EPS) << c.after << " quad " << i;
            EXPECT_NEAR(kept.quads[i].dest.y, fresh.quads[i].dest.y, EPS) << c.after << " quad " << i;
            EXPECT_EQ(kept.quads[i].color, fresh.quads[i].color) << c.after << " quad " << i;
        }
        ASSERT_EQ(kept.lines.size(), fresh.lines.size()) << c.before << " -> " << c.after;
        for (std::size_t i = 0; i < fresh.lines.size(); ++i)
            EXPECT_NEAR(kept.lines[i].width, fresh.lines[i].width, EPS) << c.after << " line " << i;
        EXPECT_EQ(kept.size, fresh.size) << c.before << " -> " << c.after;
        EXPECT_EQ(kept.badTags, fresh.badTags) << c.before << " -> " << c.after;
    }
}

// A malformed sequence yields the replacement and moves on by a single byte, however long the
// sequence claimed to be. After "\xC3(" the position is 1, so the '(' is still there to be decoded
// next.
TEST(UiUtf8Test, DecodesAndReplacesMalformedSequences) {
    const struct {
        const char* bytes;
        char32_t code;
        std::size_t length;
    } cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC0\xAF", Utf8::REPLACEMENT, 1},          // overlong '/'
        {"\xE2\x82", Utf8::REPLACEMENT, 1},          // cut short
        {"\xED\xA0\x80", Utf8::REPLACEMENT, 1},      // surrogate
        {"\xF4\x90\x80\x80", Utf8::REPLACEMENT, 1},  // above U+10FFFF
        {"\x80", Utf8::REPLACEMENT, 1},              // continuation byte alone
        {"\xC3(", Utf8::REPLACEMENT, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Passed by reference and moved past what was decoded, so starting from 0 it ends up equal
        // to the number of bytes consumed.
        std::size_t pos = 0;
        EXPECT_EQ(Utf8::Next(c.bytes, pos), c.code);
        EXPECT_EQ(pos, c.length);
    }
}

}  // namespace
}  // namespace engine
