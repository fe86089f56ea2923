#pragma once
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/UiQuad.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/text/TextStyle.h"

namespace engine {

struct Sprite;

// One laid-out line: where its content starts, its baseline and its width (trailing spaces left out,
// so alignment sees the visible text).
struct TextLine {
    float x = 0.0f;
    float baseline = 0.0f;
    float width = 0.0f;
};

struct TextLayoutResult {
    // In draw order: effect copies (font atlas), glyphs (font atlas), then inline sprites (sprite
    // sheet), so a label costs at most two draw commands.
    std::vector<UiQuad> quads;
    std::vector<TextLine> lines;
    // Widest line x height of the block of lines: the label's preferred size.
    glm::vec2 size{0.0f};
    // Tags that drew nothing (unknown, malformed, or a sprite the sheet does not have).
    int badTags = 0;
};

// Lays text out in a rectangle (screen pixels, origin bottom-left). Text is UTF-8; "\n" breaks a
// line. `<sprite=N>` draws sprite N of the style's sprite sheet inside the line, as tall as the
// font's ascent-to-descent band and as wide as its proportions make it. Anything else of the form
// `<name...>` is an unknown tag: it draws nothing and the call logs one warning (for all its bad
// tags together). A '<' that does not open such a tag ("a < b") is plain text.
// Text runs past the rect when it does not fit; nothing is clipped here.
// A label should lay out again only when its text, rect or style changes, not every frame: that
// saves the work and keeps a bad tag to one warning per change.
class TextLayout {
public:
    static TextLayoutResult Layout(std::string_view text, const UiRect& rect, const TextStyle& style);
    // The same into `out`, reusing its lists' storage (and the layout's own working lists), so a
    // label laid out again allocates nothing once its lists have held that much.
    static void Layout(std::string_view text, const UiRect& rect, const TextStyle& style, TextLayoutResult& out);

    // Height of a line's glyph band (ascent - descent) at the style's size.
    static float BandHeight(const TextStyle& style);
    // The pen movement an inline sprite takes: its width scaled by BandHeight / its height.
    static float SpriteAdvance(const Sprite& sprite, const TextStyle& style);
};

}  // namespace engine
