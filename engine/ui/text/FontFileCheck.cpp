/*
 * Checks the structure of a TrueType file before stb_truetype follows its offsets. The constructor
 * runs the table checks in order and stops at the first failure, keeping its reason. ReadDirectory
 * records where the tables lie and CheckMetrics reads the glyph count and the width of loca
 * entries; the later checks and the glyph test rely on both. Outlines are not walked up front:
 * GlyphIsSafe is asked per glyph, and it and CompositeIsSafe call each other for glyphs built from
 * other glyphs.
 */
#include "engine/ui/text/FontFileCheck.h"

#include <vector>

namespace engine {
namespace {

// Nesting allowed below the glyph first asked about, which is depth 0. A composite that names
// itself, directly or through others, would reach depth 9 and is refused instead of recursing
// without end.
constexpr int MAX_COMPOSITE_DEPTH = 8;

// Packs four letters most significant byte first, the order U32 reads, so a tag compares as one
// number: "glyf" is 0x676C7966. The array of 5 counts the terminator, so a literal of another
// length does not compile.
constexpr std::uint32_t Tag(const char (&t)[5]) {
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

}  // namespace

FontFileCheck::FontFileCheck(std::span<const std::uint8_t> data) : d(data) {
    // The order matters: && stops at the first false, so no check runs on positions or counts that
    // an earlier one refused.
    ok = ReadDirectory() && CheckMetrics() && CheckLoca() && CheckCmap() && CheckKern();
}

bool FontFileCheck::Fail(std::string why) {
    problem = std::move(why);
    return false;
}

// A position past the data reads as 0, so a 0 does not prove that the bytes exist.
std::uint32_t FontFileCheck::U32(std::size_t at) const {
    if (at + 4 > d.size()) return 0;
    return (std::uint32_t{d[at]} << 24) | (std::uint32_t{d[at + 1]} << 16) | (std::uint32_t{d[at + 2]} << 8) |
           d[at + 3];
}

std::uint16_t FontFileCheck::U16(std::size_t at) const {
    if (at + 2 > d.size()) return 0;
    return static_cast<std::uint16_t>((d[at] << 8) | d[at + 1]);
}

bool FontFileCheck::ReadDirectory() {
    if (d.size() < 12) return Fail("too short for a font");
    std::size_t offset = 0;
    if (U32(0) == Tag("ttcf")) {
        if (d.size() < 16) return Fail("collection header cut short");
        offset = U32(12);
    }
    if (offset + 12 > d.size()) return Fail("font header outside the file");
    const std::uint32_t version = U32(offset);
    if (version == Tag("OTTO")) return Fail("CFF outlines are not supported, only TrueType");
    if (version != 0x00010000u && version != Tag("true")) return Fail("not a TrueType font");
    const std::size_t tables = U16(offset + 4);
    if (offset + 12 + tables * 16 > d.size()) return Fail("table directory runs past the end");
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + 12 + i * 16;
        const Table table{U32(record + 8), U32(record + 12), true};
        // Summed in 64 bits because 32 could wrap: offset 0xFFFFFFF0 with length 0x20 would come
        // out as 0x10 and pass.
        if (std::uint64_t{table.offset} + table.length > d.size()) return Fail("a table runs past the end");
        const std::uint32_t tag = U32(record);
        // Table offsets count from the start of the file, even in a collection. If a tag is listed
        // twice, the later record wins.
        for (auto [want, slot] : {std::pair{Tag("head"), &head},
                                  {Tag("hhea"), &hhea},
                                  {Tag("maxp"), &maxp},
                                  {Tag("hmtx"), &hmtx},
                                  {Tag("cmap"), &cmap},
                                  {Tag("loca"), &loca},
                                  {Tag("glyf"), &glyf},
                                  {Tag("kern"), &kern}})
            if (tag == want) *slot = table;
    }
    fontOffset = static_cast<long>(offset);
    for (const Table* required : {&head, &hhea, &maxp, &hmtx, &cmap, &loca, &glyf})
        if (!required->present) return Fail("a required table (head, hhea, maxp, hmtx, cmap, loca, glyf) is missing");
    return true;
}

bool FontFileCheck::CheckMetrics() {
    // These lengths cover the furthest fields read below: head up to byte 52, hhea up to 36, maxp
    // up to 6.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return Fail("head, hhea or maxp table too short");
    const int unitsPerEm = U16(head.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return Fail("units per em out of range");
    const int locFormat = static_cast<std::int16_t>(U16(head.offset + 50));
    if (locFormat != 0 && locFormat != 1) return Fail("unknown glyph location format");
    longLoca = locFormat == 1;
    numGlyphs = U16(maxp.offset + 4);
    if (numGlyphs == 0) return Fail("no glyphs");
    const std::size_t longMetrics = U16(hhea.offset + 34);
    if (longMetrics == 0 || longMetrics > static_cast<std::size_t>(numGlyphs))
        return Fail("bad horizontal metrics count");
    // Glyphs after the long metrics store 2 bytes instead of 4: 10 glyphs with 4 long metrics need
    // 16 + 12 = 28 bytes. The subtraction cannot wrap, since the count was just held to numGlyphs.
    if (hmtx.length < longMetrics * 4 + (numGlyphs - longMetrics) * 2) return Fail("hmtx table too short");
    return true;
}

// The result is relative to glyf, not to the file. Short entries store half the offset, so 150
// means byte 300.
std::size_t FontFileCheck::GlyphStart(int glyph) const {
    return longLoca ? U32(loca.offset + glyph * 4u) : U16(loca.offset + glyph * 2u) * 2u;
}

bool FontFileCheck::CheckLoca() {
    // There is one entry more than there are glyphs, because a glyph ends where the next one
    // starts.
    if (loca.length < (static_cast<std::size_t>(numGlyphs) + 1) * (longLoca ? 4 : 2))
        return Fail("loca table too short");
    std::size_t previous = 0;
    for (int g = 0; g <= numGlyphs; ++g) {
        const std::size_t start = GlyphStart(g);
        // Equal neighbours pass, as they mean an empty glyph. Offsets that never fall let
        // GlyphIsSafe subtract start from end without wrapping.
        if (start < previous || start > glyf.length) return Fail("a glyph lies outside the glyf table");
        previous = start;
    }
    return true;
}

bool FontFileCheck::CheckCmap() {
    if (cmap.length < 4) return Fail("cmap table too short");
    const std::size_t records = U16(cmap.offset + 2);
    if (4 + records * 8 > cmap.length) return Fail("cmap records run past the table");
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t sub = U32(cmap.offset + 4 + i * 8 + 4);
        if (sub + 8 > cmap.length) return Fail("a cmap subtable lies outside the table");
        const CmapSize size = SubtableSize(cmap.offset + sub);
        // A format that SubtableSize does not know comes back as 0 and 0, so it passes here and is
        // left to CheckCmapFormat.
        if (size.needed > size.length || sub + size.length > cmap.length)
            return Fail("a cmap subtable runs past its end");
    }
    return CheckCmapFormat(records);
}

// stb_truetype asserts when the subtable it picks has a format it cannot read. It picks the last
// Unicode one: platform 0, or platform 3 with encoding 1 or 10.
bool FontFileCheck::CheckCmapFormat(std::size_t records) {
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < records; ++i) {
        const std::size_t record = cmap.offset + 4 + i * 8;
        const std::uint16_t platform = U16(record), encoding = U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            chosen = cmap.offset + U32(record + 4);
    }
    if (chosen == 0) return true;  // stb refuses such a font itself
    const std::uint16_t format = U16(chosen);
    if (format == 0 || format == 4 || format == 6 || format == 12 || format == 13) return true;
    return Fail("its Unicode cmap subtable has format " + std::to_string(format) + ", which cannot be read");
}

// The subtable's declared length, and what its own counts say it must hold at least. Formats stb
// never reads need nothing.
FontFileCheck::CmapSize FontFileCheck::SubtableSize(std::size_t at) const {
    switch (U16(at)) {
        case 0:
            return {U16(at + 2), 262};
        case 4:
            // The field holds twice the segment count, and a segment takes 8 bytes: a value of 6
            // is 3 segments, so 16 + 24 = 40 bytes.
            return {U16(at + 2), 16 + U16(at + 6) / 2 * 8u};
        case 6:
            return {U16(at + 2), 10 + U16(at + 8) * 2u};
        case 12:
        case 13:
            return {U32(at + 4), 16 + std::size_t{U32(at + 12)} * 12};
    }
    return {0, 0};
}

bool FontFileCheck::CheckKern() {
    if (!kern.present) return true;
    if (kern.length < 4) return Fail("kern table too short");
    if (U16(kern.offset + 2) == 0) return true;
    // 18 bytes of headers, then 6 per pair: 100 pairs need 618 bytes.
    if (kern.length < 18 || kern.length < 18 + std::size_t{U16(kern.offset + 10)} * 6)
        return Fail("kern pairs run past the table");
    return true;
}

bool FontFileCheck::GlyphIsSafe(int glyph, int depth) const {
    // Until ok is set, the table positions and glyph count cannot be relied on. The upper bound on
    // glyph also keeps the loca entry at glyph + 1 readable.
    if (!ok || glyph < 0 || glyph >= numGlyphs || depth > MAX_COMPOSITE_DEPTH) return false;
    const std::size_t start = glyf.offset + GlyphStart(glyph);
    const std::size_t end = glyf.offset + GlyphStart(glyph + 1);
    if (start == end) return true;  // an empty glyph such as the space
    if (end - start < 10) return false;
    const int contours = static_cast<std::int16_t>(U16(start));
    // A negative count marks a composite. Both walks start after the 10-byte glyph header.
    if (contours >= 0) return SimpleOutlineFits(start + 10, end, contours);
    return CompositeIsSafe(start + 10, end, depth);
}

// Walks the outline's point flags to find how many bytes its coordinates take, and the contours'
// shape: stb reads the point after a contour's first when that first point is off the curve, so a
// one-point contour starting off the curve, last in the outline, makes it read past its own buffer
// of points; and it finds contours by their end indices counting up, so they must rise.
bool FontFileCheck::SimpleOutlineFits(std::size_t at, std::size_t end, int contours) const {
    // The extra 2 bytes are the instruction length, which is read after the contour ends.
    if (at + contours * 2u + 2 > end) return false;
    std::vector<std::size_t> contourEnds(static_cast<std::size_t>(contours));
    for (int c = 0; c < contours; ++c) {
        contourEnds[static_cast<std::size_t>(c)] = U16(at + c * 2u);
        if (c > 0 && contourEnds[static_cast<std::size_t>(c)] <= contourEnds[static_cast<std::size_t>(c) - 1])
            return false;
    }
    // The ends rise, so the last one gives the total: ends 4 and 9 mean 10 points.
    const std::size_t points = contours == 0 ? 0 : contourEnds.back() + 1u;
    at += contours * 2u;
    at += 2 + U16(at);  // instructions
    std::vector<std::uint8_t> pointFlags;
    pointFlags.reserve(points);
    std::size_t xBytes = 0, yBytes = 0;
    while (pointFlags.size() < points) {
        if (at >= end) return false;
        const std::uint8_t flags = d[at++];
        std::size_t repeat = 1;
        // Bit 8 says the next byte holds the extra repeats of this flag: a byte of 3 makes 4
        // points.
        if (flags & 8) {
            if (at >= end) return false;
            repeat += d[at++];
        }
        // The short bit means 1 byte. Without it, the second bit means an unchanged coordinate
        // that takes none, and otherwise it takes 2. Flags 0x22 give 1 byte of x and 0 of y.
        const std::size_t x = (flags & 2) ? 1 : ((flags & 16) ? 0 : 2);
        const std::size_t y = (flags & 4) ? 1 : ((flags & 32) ? 0 : 2);
        xBytes += x * repeat;
        yBytes += y * repeat;
        pointFlags.insert(pointFlags.end(), repeat, flags);
    }
    std::size_t first = 0;
    for (std::size_t last : contourEnds) {
        const bool startsOffCurve = !(pointFlags[first] & 1);
        if (startsOffCurve && last == first) return false;
        first = last + 1;
    }
    // The coordinates follow the flags, where `at` now stands. With no points, this is the test
    // that catches instructions running past the end.
    return at + xBytes + yBytes <= end;
}

bool FontFileCheck::CompositeIsSafe(std::size_t at, std::size_t end, int depth) const {
    for (;;) {
        if (at + 4 > end) return false;
        const std::uint16_t flags = U16(at);
        const int component = U16(at + 2);
        if (!(flags & 2)) return false;  // components placed by matching points: stb asserts on them
        // A record is 4 bytes, 2 or 4 of arguments, then 0, 2, 4 or 8 of scale: flags 0x0B give 4
        // + 4 + 2 = 10. Since `at` grows every round, the loop must end.
        at += 4 + ((flags & 1) ? 4 : 2);
        if (flags & 8)
            at += 2;
        else if (flags & 0x40)
            at += 4;
        else if (flags & 0x80)
            at += 8;
        if (at > end || !GlyphIsSafe(component, depth + 1)) return false;
        // Bit 0x20 says that another component follows.
        if (!(flags & 0x20)) return true;
    }
}

}  // namespace engine
