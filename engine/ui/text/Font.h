#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UvRect.h"

namespace engine {

// One baked character of a font, in pixels at the font's baked size.
struct Glyph {
    char32_t codepoint = 0;
    int index = 0;         // the font's own glyph number, for kerning
    float advance = 0.0f;  // pen movement after the glyph
    UiRect box;            // the glyph's quad relative to the pen on the baseline, y up
    UvRect uv;             // where the box is in the atlas
};

// A TrueType font baked at one pixel size into a glyph atlas: printable ASCII, Latin-1 and the common
// typographic extras (dashes, curly quotes, ellipsis, bullet, euro, trade mark, the replacement
// character). Sizes are "em" pixels, as in CSS: a 64 px font has an em square 64 px tall.
// Bad bytes give an invalid but usable font: no glyphs, zero metrics, so text measures as nothing.
class Font {
public:
    static constexpr float MIN_PIXEL_SIZE = 4.0f;
    static constexpr float MAX_PIXEL_SIZE = 256.0f;

    Font();
    ~Font();
    Font(Font&&) noexcept;
    Font& operator=(Font&&) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // `name` is used in warnings only. Sizes outside [MIN_PIXEL_SIZE, MAX_PIXEL_SIZE] are clamped.
    static Font FromBytes(std::vector<std::uint8_t> ttf, float pixelSize, std::string_view name);
    // One font file for several sizes: each size reads the one copy (padded once for the reader)
    // instead of keeping a copy of its own.
    struct SharedFile {
        std::shared_ptr<const std::vector<std::uint8_t>> padded;
        std::size_t length = 0;  // the file's own bytes, before the padding
    };
    static SharedFile Share(std::vector<std::uint8_t> ttf);
    static Font FromShared(const SharedFile& ttf, float pixelSize, std::string_view name);
    static Font LoadFile(const std::filesystem::path& path, float pixelSize);

    bool Valid() const { return impl != nullptr; }
    const std::string& Name() const { return name; }
    float PixelSize() const { return pixelSize; }
    // Distances from the baseline in pixels: ascent up (positive), descent down (negative).
    float Ascent() const { return ascent; }
    float Descent() const { return descent; }
    float LineGap() const { return lineGap; }
    // Baseline to baseline.
    float LineHeight() const { return ascent - descent + lineGap; }

    // nullptr for a character that was not baked or that the font does not have.
    const Glyph* FindGlyph(char32_t codepoint) const;
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }
    // Extra pen movement between two glyphs drawn side by side (usually negative, e.g. "AV").
    float Kerning(const Glyph& left, const Glyph& right) const;

    // The glyph atlas: white, with the glyph coverage in alpha, so the UI's one textured,
    // vertex-coloured shader draws text too (linear, clamped, no mipmaps). Empty for an invalid font.
    const Texture& Atlas() const { return atlas; }

private:
    struct Impl;

    bool Open(const SharedFile& ttf);
    bool Bake(const std::vector<int>& codepoints);
    bool Refuse(const std::string& why) const;

    std::unique_ptr<Impl> impl;
    std::string name;
    float pixelSize = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
    std::vector<Glyph> glyphs;  // sorted by code point
    Texture atlas;
};

}  // namespace engine
