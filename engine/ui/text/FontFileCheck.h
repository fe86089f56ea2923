#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// stb_truetype reads a font through the offsets it contains without checking them, so a damaged
// file can make it read far outside the data, recurse forever or pack absurd glyph boxes. This
// check walks the structures it will follow (table directory, head, hhea, maxp, hmtx, cmap, loca,
// glyf outlines, kern) and refuses a file where any of them points outside its table.
// Only TrueType outlines ('glyf') are accepted, not CFF.
class FontFileCheck {
public:
    // Extra zero bytes to keep after the font data: the 16-bit offsets stb follows inside a table
    // (cmap segments, GPOS subtables) can reach at most this far past it.
    static constexpr std::size_t SAFETY_PADDING = 256 * 1024;

    // Keeps a reference to `data`, which must outlive the check.
    explicit FontFileCheck(std::span<const std::uint8_t> data);

    // Offset of the font inside the file (a collection's first font), or -1 with Problem() set.
    long FontOffset() const { return ok ? fontOffset : -1; }
    const std::string& Problem() const { return problem; }

    // Whether an outline can be drawn safely: inside glyf, well formed, composites at most a few
    // levels deep and naming glyphs that exist.
    bool GlyphIsSafe(int glyph) const { return GlyphIsSafe(glyph, 0); }

private:
    struct CmapSize {
        std::size_t length;
        std::size_t needed;
    };
    struct Table {
        std::size_t offset = 0;
        std::size_t length = 0;
        bool present = false;
    };

    bool Fail(std::string why);
    bool ReadDirectory();
    bool CheckMetrics();
    bool CheckLoca();
    bool CheckCmap();
    bool CheckKern();
    CmapSize SubtableSize(std::size_t at) const;
    bool CheckCmapFormat(std::size_t records);
    bool GlyphIsSafe(int glyph, int depth) const;
    bool SimpleOutlineFits(std::size_t at, std::size_t end, int contours) const;
    bool CompositeIsSafe(std::size_t at, std::size_t end, int depth) const;
    std::size_t GlyphStart(int glyph) const;

    std::uint32_t U32(std::size_t at) const;
    std::uint16_t U16(std::size_t at) const;

    std::span<const std::uint8_t> d;
    long fontOffset = 0;
    bool ok = false;
    std::string problem;
    Table head, hhea, maxp, hmtx, cmap, loca, glyf, kern;
    int numGlyphs = 0;
    bool longLoca = false;
};

}  // namespace engine
