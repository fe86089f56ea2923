/*
 * Turns a UTF-8 string into textured quads in three stages, each reading what the one before it
 * left. ElementReader measures characters and sprite tags into a flat list of elements,
 * LineBreaker cuts that list into index ranges, and QuadWriter places the quads of each range.
 * Layout runs them in this order, because vertical alignment needs the number of lines before the
 * first quad can be placed. Breaking and drawing share one kerning function, so a drawn line is as
 * wide as it was measured.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <string>

#include <glm/common.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/Utf8.h"

namespace engine {
namespace {

// Float sums of advances may land a hair over a width they were meant to fill exactly.
constexpr float WRAP_TOLERANCE = 1e-3f;
// Compared with the distance from '<' to '>', so the body between them can hold at most 63 bytes.
constexpr std::size_t MAX_TAG_LENGTH = 64;
constexpr std::size_t QUOTED_TEXT_LENGTH = 60;
// Stands for "no break position yet"; 0 would not do, as it is a valid element index.
constexpr std::size_t NONE = static_cast<std::size_t>(-1);

enum class Kind { GLYPH, SPACE, SPRITE, NEWLINE };

// The pointers are borrowed from the font and the sprite sheet. A SPACE keeps its glyph too, so
// that kerning on both sides of it counts.
struct Element {
    Kind kind;
    const Glyph* glyph = nullptr;
    const Sprite* sprite = nullptr;
    float advance = 0.0f;
    bool breakAfter = false;  // a hyphen: a line may end right after it
};

// An empty line has begin equal to end. Spaces dropped at a wrap lie between one range's end and
// the next one's begin, and belong to neither.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the last element that is not a trailing space
    float width = 0.0f;
};

// Factor from baked pixels to screen pixels: size 36 from a font baked at 48 gives 0.75. The
// negated comparison also turns a NaN size into 0, and callers take 0 as "nothing to measure".
float ScaleOf(const TextStyle& style) {
    if (!style.font || !style.font->Valid() || !(style.size > 0.0f)) return 0.0f;
    return style.size / style.font->PixelSize();
}

// The slash makes a closing tag such as "</b>" count as a tag, so it is reported rather than
// drawn, while "<3" stays plain text.
bool IsTagStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/'; }

// The text's characters and inline sprites, measured at the style's size.
class ElementReader {
public:
    ElementReader(const TextStyle& style, std::vector<Element>& into)
        : style(style), scale(ScaleOf(style)), elements(into) {}

    // Uses up at least one byte per round, through ReadTag or Utf8::Next. The bad tag count is not
    // reset here, so a reader serves one text.
    void Read(std::string_view text) {
        elements.clear();
        std::size_t pos = 0;
        while (pos < text.size()) {
            if (text[pos] == '<' && ReadTag(text, pos)) continue;
            AddCharacter(Utf8::Next(text, pos));
        }
    }

    int BadTags() const { return badTags; }
    const std::string& FirstBadTag() const { return firstBad; }
    const std::string& FirstProblem() const { return problem; }

private:
    // Consumes a tag starting at `pos`; false when the '<' is plain text.
    bool ReadTag(std::string_view text, std::size_t& pos) {
        const std::size_t close = text.find('>', pos + 1);
        // The npos test has to come before the subtraction. Refusing "<>" also ensures that
        // body.front() below has a character to read.
        if (close == std::string_view::npos || close == pos + 1 || close - pos > MAX_TAG_LENGTH) return false;
        const std::string_view body = text.substr(pos + 1, close - pos - 1);
        // A second '<' means the first one opened nothing: in "a<b <sprite=3>" the first is drawn
        // as a character and the sprite tag is still found later.
        if (!IsTagStart(body.front()) || body.find_first_of("<\n") != std::string_view::npos) return false;
        // Moved only once the tag is accepted, so a false return leaves `pos` on the '<' for
        // AddCharacter.
        pos = close + 1;
        constexpr std::string_view SPRITE_TAG = "sprite=";
        if (body.substr(0, SPRITE_TAG.size()) == SPRITE_TAG)
            AddSprite(body.substr(SPRITE_TAG.size()), body);
        else
            Bad(body, "is not a known tag");
        return true;
    }

    void AddSprite(std::string_view number, std::string_view body) {
        int index = -1;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
        // The whole rest of the tag must be a number that fits an int: "3x" fails on the end
        // pointer, "-1" on the sign and a huge number on the error code.
        if (number.empty() || error != std::errc() || end != number.data() + number.size() || index < 0) {
            Bad(body, "needs a sprite number");
            return;
        }
        if (!style.spriteSheet) {
            Bad(body, "has no sprite sheet to draw from");
            return;
        }
        const Sprite* sprite = style.spriteSheet->Get(index);
        if (!sprite) {
            Bad(body, "is beyond sprite sheet '" + style.spriteSheet->Name() + "' (" +
                          std::to_string(style.spriteSheet->Count()) + " sprites)");
            return;
        }
        elements.push_back({Kind::SPRITE, nullptr, sprite, TextLayout::SpriteAdvance(*sprite, style)});
    }

    // Adds at most one element. A tab is as wide as one space.
    void AddCharacter(char32_t c) {
        if (c == '\n') {
            elements.push_back({Kind::NEWLINE});
            return;
        }
        if (c == ' ' || c == '\t') {
            const Glyph* space = Find(' ');
            elements.push_back({Kind::SPACE, space, nullptr, space ? space->advance * scale : 0.0f});
            return;
        }
        // Must follow the tests for newline and tab, which are below 0x20 as well. Dropping the
        // other control characters makes "\r\n" a single line break.
        if (c < 0x20 || c == 0x7F) return;
        const Glyph* glyph = Find(c);
        // Falls back to the replacement character, then to '?'. A font with none of these drops
        // the character without a gap.
        if (!glyph) glyph = Find(Utf8::REPLACEMENT);
        if (!glyph) glyph = Find('?');
        // The hyphen test looks at the character read, not the glyph found, so a break is allowed
        // there even when a fallback is drawn.
        if (glyph) elements.push_back({Kind::GLYPH, glyph, nullptr, glyph->advance * scale, c == '-'});
    }

    const Glyph* Find(char32_t c) const { return style.font ? style.font->FindGlyph(c) : nullptr; }

    // Keeps the details of the first bad tag only and counts the rest, which is all the single
    // warning needs.
    void Bad(std::string_view body, const std::string& why) {
        if (badTags++ == 0) {
            firstBad = "<" + std::string(body) + ">";
            problem = why;
        }
    }

    const TextStyle& style;
    float scale;
    std::vector<Element>& elements;
    int badTags = 0;
    std::string firstBad;
    std::string problem;
};

class LineBreaker {
public:
    LineBreaker(const std::vector<Element>& elements, const TextStyle& style, float maxWidth)
        : e(elements), style(style), scale(ScaleOf(style)), maxWidth(maxWidth) {}

    // Text without elements gives no lines. A final newline opens one more, empty line: "a\n"
    // gives two ranges, the second being {2, 2}.
    void Break(std::vector<LineRange>& lines) {
        lines.clear();
        if (e.empty()) return;
        std::size_t start = 0;
        for (;;) {
            bool endedByNewline = false;
            const std::size_t next = NextLine(start, lines, endedByNewline);
            if (next >= e.size()) {
                if (endedByNewline) lines.push_back({e.size(), e.size(), 0.0f});
                return;
            }
            start = next;
        }
    }

    // Zero at the start of a line and next to a sprite, which has no glyph. A glyph can only have
    // come from the style's font, so the font is there once both are set.
    float Kern(const Element* left, const Element& right) const {
        if (!left || !left->glyph || !right.glyph) return 0.0f;
        return style.font->Kerning(*left->glyph, *right.glyph) * scale;
    }

private:
    // Lays one line from `start`; returns where the next begins.
    std::size_t NextLine(std::size_t start, std::vector<LineRange>& lines, bool& endedByNewline) {
        LineRange line{start, start, 0.0f};
        float pen = 0.0f;
        const Element* previous = nullptr;
        // The latest place where this line may end, with the width it would then have, so that
        // going back to it needs no second measuring.
        std::size_t breakAt = NONE;
        float widthAtBreak = 0.0f;
        std::size_t next = e.size();
        for (std::size_t j = start; j < e.size(); ++j) {
            const Element& element = e[j];
            if (element.kind == Kind::NEWLINE) {
                endedByNewline = true;
                next = j + 1;
                break;
            }
            const float x = pen + Kern(previous, element);
            previous = &element;
            if (element.kind == Kind::SPACE) {
                // Only the first space of a run is a break, which keeps the whole run out of the
                // width. Leading spaces are none, as the line would end up empty. Content before
                // `j` also makes `j - 1` a valid index.
                if (line.end > line.begin && e[j - 1].kind != Kind::SPACE) {
                    breakAt = j;
                    widthAtBreak = line.width;
                }
                // Moves the pen but not line.width, so spaces alone never cause a wrap.
                pen = x + element.advance;
                continue;
            }
            const float right = x + element.advance;
            // The first visible element stays even when it is wider than the rect; without that
            // condition the next line would start at the same place and Break would never end.
            if (style.wrap && right > maxWidth + WRAP_TOLERANCE && line.end > line.begin) {
                // With a limit of 50 and advances of 10, "abc def" overflows at 'e' (60). The
                // break at index 3 ends the line with width 30, and the next starts at 'd', index
                // 4. With no break stored, the word itself is split before `j`.
                next = breakAt != NONE ? SkipSpaces(breakAt) : j;
                if (breakAt != NONE) {
                    line.end = breakAt;
                    line.width = widthAtBreak;
                }
                break;
            }
            pen = right;
            line.end = j + 1;
            line.width = right;
            // Stored after the overflow test, so a hyphen ends a line only where it fits itself.
            if (element.breakAfter) {
                breakAt = j + 1;
                widthAtBreak = line.width;
            }
        }
        lines.push_back(line);
        return next;
    }

    std::size_t SkipSpaces(std::size_t from) const {
        while (from < e.size() && e[from].kind == Kind::SPACE) ++from;
        return from;
    }

    const std::vector<Element>& e;
    const TextStyle& style;
    float scale;
    float maxWidth;
};

// The lists one layout works in, kept from one layout to the next so that laying a label out again
// (a counter that changes every second) allocates nothing once they have grown.
struct Scratch {
    // Each list is cleared by the stage that fills it: Read, Break and QuadWriter's constructor.
    std::vector<Element> elements;
    std::vector<LineRange> ranges;
    std::vector<UiQuad> effects;
    std::vector<UiQuad> glyphs;
    std::vector<UiQuad> sprites;
};

// Glyphs, their effects and sprites arrive mixed, so they are gathered in separate lists and reach
// the result only in Finish.
class QuadWriter {
public:
    QuadWriter(const TextStyle& style, TextLayoutResult& result, Scratch& scratch)
        : style(style),
          result(result),
          scale(ScaleOf(style)),
          effects(scratch.effects),
          glyphs(scratch.glyphs),
          sprites(scratch.sprites) {
        effects.clear();
        glyphs.clear();
        sprites.clear();
    }

    // The box is relative to the pen on the baseline, in baked pixels. The parameter needs
    // `engine::` because the method's name hides the type.
    void Glyph(const engine::Glyph& glyph, float penX, float baseline) {
        if (glyph.box.width <= 0.0f || glyph.box.height <= 0.0f) return;
        const UiRect dest{penX + glyph.box.x * scale, baseline + glyph.box.y * scale, glyph.box.width * scale,
                          glyph.box.height * scale};
        glyphs.push_back({dest, glyph.uv, style.color, &style.font->Atlas(), style.material});
        AddEffect(dest, glyph.uv);
    }

    void Sprite(const engine::Sprite& sprite, float penX, float baseline, float advance) {
        // The sheet can be used unchecked, as AddSprite makes no SPRITE element without one. A
        // skipped sprite still keeps its room in the line.
        if (sprite.Empty() || advance <= 0.0f || style.spriteSheet->Texture().Pixels().IsEmpty()) return;
        // Descent is added to reach the bottom of the band: scaled ascent 30 and descent -10 on a
        // baseline of 100 make the sprite span 90 to 130.
        const float descent = style.font->Descent() * scale;
        const UiRect dest{penX, baseline + descent, advance, TextLayout::BandHeight(style)};
        // Sprites keep their own colours, fading with the label.
        sprites.push_back(
            {dest, sprite.uv, {1.0f, 1.0f, 1.0f, style.color.w}, &style.spriteSheet->Texture(), style.material});
    }

    // Call once, after the last line. Effects go first so that no copy covers a neighbouring
    // glyph.
    void Finish() {
        result.quads.assign(effects.begin(), effects.end());
        result.quads.insert(result.quads.end(), glyphs.begin(), glyphs.end());
        result.quads.insert(result.quads.end(), sprites.begin(), sprites.end());
    }

private:
    void AddEffect(const UiRect& dest, const UvRect& uv) {
        if (style.effect == TextEffect::NONE) return;
        glm::vec4 color = style.effectColor;
        // Effects fade with the text: a text alpha of 0.5 halves the effect's own.
        color.w *= style.color.w;
        const glm::vec2 d = glm::abs(style.effectDistance);
        const auto copy = [&](float dx, float dy) {
            effects.push_back(
                {{dest.x + dx, dest.y + dy, dest.width, dest.height}, uv, color, &style.font->Atlas(), style.material});
        };
        // The shadow keeps the signs, so (1, -1) falls right and down; the outline puts a copy at
        // all four sign combinations.
        if (style.effect == TextEffect::SHADOW) {
            copy(style.effectDistance.x, style.effectDistance.y);
            return;
        }
        for (const float sx : {1.0f, -1.0f})
            for (const float sy : {1.0f, -1.0f}) copy(sx * d.x, sy * d.y);
    }

    const TextStyle& style;
    TextLayoutResult& result;
    float scale;
    std::vector<UiQuad>& effects;
    std::vector<UiQuad>& glyphs;
    std::vector<UiQuad>& sprites;
};

// A line wider than the rect sticks out on both sides when centred and on the left when
// right-aligned: width 140 in 100 starts at rect.x - 20 for CENTER.
float LineStart(const UiRect& rect, float width, TextAlignH align) {
    switch (align) {
        case TextAlignH::CENTER:
            return rect.x + (rect.width - width) * 0.5f;
        case TextAlignH::RIGHT:
            return rect.XMax() - width;
        case TextAlignH::LEFT:
            break;
    }
    return rect.x;
}

// Finds the top of the block, then goes down by the ascent, as y grows upward. In a rect from 0 to
// 100, a block of 40 with ascent 30 gets its baseline at 70 for TOP, 40 for MIDDLE and 10 for
// BOTTOM.
float FirstBaseline(const UiRect& rect, float blockHeight, float ascent, TextAlignV align) {
    switch (align) {
        case TextAlignV::MIDDLE:
            return rect.Center().y + blockHeight * 0.5f - ascent;
        case TextAlignV::BOTTOM:
            return rect.y + blockHeight - ascent;
        case TextAlignV::TOP:
            break;
    }
    return rect.YMax() - ascent;
}

std::string Quoted(std::string_view text) {
    if (text.size() <= QUOTED_TEXT_LENGTH) return "'" + std::string(text) + "'";
    return "'" + std::string(text.substr(0, QUOTED_TEXT_LENGTH)) + "...'";
}

// Needs at least one bad tag, or there is no first tag to quote. Three bad tags read as the first
// "and 2 more".
void WarnBadTags(std::string_view text, const ElementReader& reader) {
    std::string message = "text " + Quoted(text) + ": " + reader.FirstBadTag() + " " + reader.FirstProblem();
    if (reader.BadTags() > 1) message += " (and " + std::to_string(reader.BadTags() - 1) + " more bad tags)";
    Log::Warning(message + "; drawn as nothing");
}

// Repeats the pen steps of NextLine, again with no `previous` at the start, so the last element
// ends at line.x + range.width.
void WriteLine(const std::vector<Element>& elements, const LineRange& range, const TextLine& line,
               const LineBreaker& breaker, QuadWriter& writer) {
    float pen = line.x;
    const Element* previous = nullptr;
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const Element& element = elements[i];
        pen += breaker.Kern(previous, element);
        previous = &element;
        if (element.kind == Kind::GLYPH) writer.Glyph(*element.glyph, pen, line.baseline);
        if (element.kind == Kind::SPRITE) writer.Sprite(*element.sprite, pen, line.baseline, element.advance);
        pen += element.advance;
    }
}

}  // namespace

float TextLayout::BandHeight(const TextStyle& style) {
    const float scale = ScaleOf(style);
    return scale > 0.0f ? (style.font->Ascent() - style.font->Descent()) * scale : 0.0f;
}

// The empty test comes before the division by the height. A 64x32 sprite in a band of 40 advances
// by 80.
float TextLayout::SpriteAdvance(const Sprite& sprite, const TextStyle& style) {
    if (sprite.Empty()) return 0.0f;
    return static_cast<float>(sprite.width) * BandHeight(style) / static_cast<float>(sprite.height);
}

TextLayoutResult TextLayout::Layout(std::string_view text, const UiRect& rect, const TextStyle& style) {
    TextLayoutResult result;
    Layout(text, rect, style, result);
    return result;
}

void TextLayout::Layout(std::string_view text, const UiRect& rect, const TextStyle& style, TextLayoutResult& result) {
    // One set per thread, so threads can lay out text at once without a lock. The next call on the
    // same thread overwrites it.
    thread_local Scratch scratch;
    // Reset before any early return, so a reused result never shows the previous text.
    result.quads.clear();
    result.lines.clear();
    result.size = glm::vec2(0.0f);
    result.badTags = 0;
    if (!style.font) {
        Log::Warning("text " + Quoted(text) + " has no font; drawn as nothing");
        return;
    }
    ElementReader reader(style, scratch.elements);
    reader.Read(text);
    const std::vector<Element>& elements = scratch.elements;
    result.badTags = reader.BadTags();
    if (result.badTags > 0) WarnBadTags(text, reader);

    LineBreaker breaker(elements, style, rect.width);
    breaker.Break(scratch.ranges);
    const std::vector<LineRange>& ranges = scratch.ranges;
    // Also reached by text made only of bad tags or dropped characters; badTags is already set by
    // then. It keeps `ranges.size() - 1` below from wrapping around.
    if (ranges.empty()) return;
    const float lineAdvance = style.font->LineHeight() * ScaleOf(style) * style.lineSpacing;
    result.size.y = BandHeight(style) + lineAdvance * static_cast<float>(ranges.size() - 1);
    float baseline = FirstBaseline(rect, result.size.y, style.font->Ascent() * ScaleOf(style), style.alignV);
    QuadWriter writer(style, result, scratch);
    for (const LineRange& range : ranges) {
        const TextLine line{LineStart(rect, range.width, style.alignH), baseline, range.width};
        WriteLine(elements, range, line, breaker, writer);
        result.lines.push_back(line);
        result.size.x = std::max(result.size.x, range.width);
        baseline -= lineAdvance;
    }
    writer.Finish();
}

}  // namespace engine
