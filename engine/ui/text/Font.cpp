/*
 * Turns the bytes of a TrueType file into a one-channel glyph atlas and a table of glyph boxes,
 * texture coordinates and advances at one pixel size. The loading functions lead to Open, which
 * checks the file, drops characters it cannot draw, has Bake pack the rest and then reads the line
 * metrics. A font that fails keeps its name and size but has no glyphs and no Impl, so FindGlyph
 * finds nothing and Kerning gives 0.
 */
#include "engine/ui/text/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <span>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/FileBytes.h"
#include "engine/ui/text/FontFileCheck.h"

namespace engine {

struct Font::Impl {
    // `info` holds a raw pointer into these bytes, so they must live as long as it does.
    std::shared_ptr<const std::vector<std::uint8_t>> file;  // padded; shared by every size of the file
    const std::vector<std::uint8_t>& data() const { return *file; }
    stbtt_fontinfo info{};
    float scale = 0.0f;  // font units to pixels

    // The baked characters the font has and can draw safely.
    // `damaged` counts those it has but cannot draw safely.
    std::vector<int> Drawable(const std::vector<int>& codepoints, float pixelSize, const FontFileCheck& check,
                              int& damaged) const;
    bool Pack(const std::vector<int>& codepoints, float pixelSize, int width, int height,
              std::vector<stbtt_packedchar>& packed, std::vector<std::uint8_t>& coverage);
    // The pixels the glyphs' rectangles take in an atlas, padding included: an atlas with fewer
    // cannot hold them.
    std::size_t GlyphArea(const std::vector<int>& codepoints, float pixelSize) const;
};

namespace {

// Both sides double between these limits, so they stay powers of two.
constexpr int FIRST_ATLAS_SIDE = 256;
constexpr int LAST_ATLAS_SIDE = 4096;
// Keeps linear filtering from bleeding a neighbour's edge into a glyph.
constexpr int GLYPH_PADDING = 1;

// 95 printable ASCII characters, 96 from Latin-1, and 11 others: dashes, curly quotes, bullet,
// ellipsis, euro, trademark and the replacement character, 202 in all. The control characters from
// 0x7F to 0x9F are left out.
std::vector<int> BakedCodepoints() {
    std::vector<int> codepoints;
    for (int c = 0x20; c <= 0x7E; ++c) codepoints.push_back(c);
    for (int c = 0xA0; c <= 0xFF; ++c) codepoints.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122, 0xFFFD})
        codepoints.push_back(c);
    return codepoints;
}

// The packer's rows run top first, a bitmap's bottom first.
Bitmap CoverageAtlas(std::vector<std::uint8_t> coverage, int width, int height) {
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.channels = 1;
    bitmap.pixels = std::move(coverage);
    // After the flip, what was packed at row 0 lies at the top of the picture, v = 1, which is
    // what Bake's 1 - y * inv.y gives. The two must change together.
    bitmap.FlipRows();
    return bitmap;
}

float ClampPixelSize(float size) {
    if (!(size >= Font::MIN_PIXEL_SIZE)) return Font::MIN_PIXEL_SIZE;  // NaN too
    return std::min(size, Font::MAX_PIXEL_SIZE);
}

}  // namespace

// These are defaulted here because destroying an Impl needs its complete type, which only this
// file has.
Font::Font() = default;
Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

Font Font::FromBytes(std::vector<std::uint8_t> ttf, float size, std::string_view fontName) {
    return FromShared(Share(std::move(ttf)), size, fontName);
}

Font::SharedFile Font::Share(std::vector<std::uint8_t> ttf) {
    SharedFile shared;
    // Taken before the padding is added, so that Open can check the file's real bytes alone.
    shared.length = ttf.size();
    ttf.resize(ttf.size() + FontFileCheck::SAFETY_PADDING, 0);
    shared.padded = std::make_shared<const std::vector<std::uint8_t>>(std::move(ttf));
    return shared;
}

Font Font::FromShared(const SharedFile& ttf, float size, std::string_view fontName) {
    Font font;
    font.name = fontName;
    font.pixelSize = ClampPixelSize(size);
    // Also true for a NaN size, which compares unequal to everything, so that case is logged too.
    if (font.pixelSize != size)
        Log::Warning("font '" + font.name + "': pixel size " + std::to_string(size) + " out of range; using " +
                     std::to_string(font.pixelSize));
    if (!font.Open(ttf)) {
        font.impl.reset();
        font.glyphs.clear();
    }
    return font;
}

bool Font::Open(const SharedFile& ttf) {
    impl = std::make_unique<Impl>();
    if (!ttf.padded) return Refuse("is not a readable TrueType font (no bytes)");
    // Must come before stbtt_InitFont, which keeps a pointer into the bytes rather than a copy.
    impl->file = ttf.padded;
    // Judged on the real bytes, before the padding.
    const FontFileCheck check(std::span<const std::uint8_t>(impl->data().data(), ttf.length));
    if (check.FontOffset() < 0) return Refuse("is not a readable TrueType font (" + check.Problem() + ")");
    // The offset matters for a font collection, whose first font does not begin at byte 0.
    if (!stbtt_InitFont(&impl->info, impl->data().data(), static_cast<int>(check.FontOffset())))
        return Refuse("is not a readable TrueType font");
    int damaged = 0;
    const std::vector<int> drawable = impl->Drawable(BakedCodepoints(), pixelSize, check, damaged);
    if (drawable.empty()) return Refuse("has none of the characters we draw");
    if (damaged > 0)
        Log::Warning("font '" + name + "': " + std::to_string(damaged) +
                     " characters have damaged outlines and draw as nothing");
    if (!Bake(drawable)) return Refuse("needs a glyph atlas above " + std::to_string(LAST_ATLAS_SIDE) + " px");
    // Pixels per font unit: at 32 px a font with 2048 units per em has scale 1/64, so an ascent of
    // 1920 units becomes 30 px. Descent is normally negative, as it lies below the baseline.
    impl->scale = stbtt_ScaleForMappingEmToPixels(&impl->info, pixelSize);
    int a = 0, d = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &a, &d, &gap);
    ascent = a * impl->scale;
    descent = d * impl->scale;
    lineGap = gap * impl->scale;
    return true;
}

// Returns false in every case, so Open can log and fail in one statement.
bool Font::Refuse(const std::string& why) const {
    Log::Warning("font '" + name + "' " + why + "; its text draws as nothing");
    return false;
}

Font Font::LoadFile(const std::filesystem::path& path, float size) {
    auto bytes = FileBytes::Read(path);
    if (!bytes) {
        Log::Warning("font '" + path.string() + "': missing or unreadable file; its text draws as nothing");
        Font font;
        font.name = path.string();
        // Clamped as in FromShared, so a font without a file still reports a size within the
        // range.
        font.pixelSize = ClampPixelSize(size);
        return font;
    }
    return FromBytes(std::move(*bytes), size, path.string());
}

bool Font::Bake(const std::vector<int>& codepoints) {
    // Runs parallel to `codepoints`: packed[i] describes codepoints[i].
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<std::uint8_t> coverage;  // one byte per atlas pixel, rows top first
    // Grow one side at a time (256x256, 512x256, 512x512, ...) so the atlas wastes at most half.
    int width = FIRST_ATLAS_SIDE;
    int height = FIRST_ATLAS_SIDE;
    // Sizes too small to hold the glyphs' area are skipped unpacked: a failed pack still draws every
    // glyph that fits, which at large sizes cost more than the bake itself.
    const std::size_t area = impl->GlyphArea(codepoints, pixelSize);
    for (;;) {
        // Testing the width is enough: it doubles first, so the height never exceeds it. 4096 x
        // 4096 is the last size tried.
        if (width > LAST_ATLAS_SIDE) return false;
        // For an area of 100,000 pixels, 256 x 256 (65,536) is skipped and 512 x 256 (131,072) is
        // the first size packed.
        if (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) < area) {
            (width == height ? width : height) *= 2;
            continue;
        }
        if (impl->Pack(codepoints, pixelSize, width, height, packed, coverage)) break;
        (width == height ? width : height) *= 2;
    }
    const glm::vec2 inv{1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)};
    for (std::size_t i = 0; i < codepoints.size(); ++i) {
        const int index = stbtt_FindGlyphIndex(&impl->info, codepoints[i]);
        if (index == 0) continue;
        const stbtt_packedchar& p = packed[i];
        Glyph glyph;
        glyph.codepoint = static_cast<char32_t>(codepoints[i]);
        glyph.index = index;
        glyph.advance = p.xadvance;
        // The packer measures y downwards from the baseline, the box upwards. A glyph with yoff
        // -20 and yoff2 4 gets its bottom at -4 and a height of 24.
        glyph.box = {p.xoff, -p.yoff2, p.xoff2 - p.xoff, p.yoff2 - p.yoff};
        // The packer counts rows from the top, texture coordinates from the bottom.
        glyph.uv = {p.x0 * inv.x, 1.0f - p.y1 * inv.y, p.x1 * inv.x, 1.0f - p.y0 * inv.y};
        glyphs.push_back(glyph);
    }
    // FindGlyph's binary search depends on this order.
    std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    atlas = Texture(CoverageAtlas(std::move(coverage), width, height), name);
    atlas.wrap = TextureWrap::CLAMP;
    // One pixel of padding separates glyphs only at full size; in smaller mipmap levels neighbours
    // would blend.
    atlas.mipmaps = false;
    return true;
}

std::vector<int> Font::Impl::Drawable(const std::vector<int>& codepoints, float pixelSize, const FontFileCheck& check,
                                      int& damaged) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
    // Far beyond any real glyph; a damaged outline's box must not reach the rectangle packer.
    const int limit = static_cast<int>(8.0f * pixelSize) + 16;
    std::vector<int> drawable;
    for (int c : codepoints) {
        const int glyph = stbtt_FindGlyphIndex(&info, c);
        // A character the font lacks is dropped without counting as damaged.
        if (glyph <= 0) continue;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Asked before stb_truetype reads the outline for its box.
        const bool safe = check.GlyphIsSafe(glyph);
        if (safe) stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        // An empty box passes, since the comparisons are strict: a space has no pixels but is kept
        // for its advance. At 32 px the limit is 8 * 32 + 16 = 272 px each way from the origin.
        if (!safe || x1 < x0 || y1 < y0 || x0 < -limit || y0 < -limit || x1 > limit || y1 > limit) {
            ++damaged;
            continue;
        }
        drawable.push_back(c);
    }
    return drawable;
}

std::size_t Font::Impl::GlyphArea(const std::vector<int>& codepoints, float pixelSize) const {
    const float glyphScale = stbtt_ScaleForMappingEmToPixels(&info, pixelSize);
    std::size_t area = 0;
    for (int c : codepoints) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info, c, glyphScale, glyphScale, &x0, &y0, &x1, &y1);
        // The padding counts once per axis, as in the packer: a 20 x 24 glyph takes 21 * 25 = 525
        // pixels.
        area += static_cast<std::size_t>(x1 - x0 + GLYPH_PADDING) * static_cast<std::size_t>(y1 - y0 + GLYPH_PADDING);
    }
    return area;
}

bool Font::Impl::Pack(const std::vector<int>& codepoints, float pixelSize, int width, int height,
                      std::vector<stbtt_packedchar>& packed, std::vector<std::uint8_t>& coverage) {
    stbtt_pack_range range{};
    // Marks the size as pixels per em, matching the scale used for boxes, metrics and kerning. A
    // plain number would be taken as the height from ascent to descent, and the glyphs would come
    // out at another size.
    range.font_size = STBTT_POINT_SIZE(pixelSize);
    // The struct's field is a non-const pointer, but the packer only reads the list.
    range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();
    // Cleared on every try, as a failed one leaves its glyphs in the buffer and the size has
    // changed since.
    coverage.assign(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context context;
    if (!stbtt_PackBegin(&context, coverage.data(), width, height, 0, GLYPH_PADDING, nullptr)) return false;
    stbtt_PackSetSkipMissingCodepoints(&context, 1);
    // Takes a font index, not an offset: a collection's first font is index 0.
    const int packedAll = stbtt_PackFontRanges(&context, data().data(), 0, &range, 1);
    // Needed after a failed pack too, as it frees the packer's working memory.
    stbtt_PackEnd(&context);
    // Zero when at least one glyph did not fit, which makes Bake try the next size.
    return packedAll != 0;
}

const Glyph* Font::FindGlyph(char32_t codepoint) const {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), codepoint,
                               [](const Glyph& g, char32_t c) { return g.codepoint < c; });
    // lower_bound stops at the first codepoint not below the one sought, so equality must still be
    // checked. The pointer leads into this font's table and is good only while that table lives.
    return it != glyphs.end() && it->codepoint == codepoint ? &*it : nullptr;
}

// The order of the pair matters. The result is in pixels to add to the left glyph's advance, and
// is usually negative: -96 units at scale 1/64 pull the pair 1.5 px closer.
float Font::Kerning(const Glyph& left, const Glyph& right) const {
    if (!impl) return 0.0f;
    return stbtt_GetGlyphKernAdvance(&impl->info, left.index, right.index) * impl->scale;
}

}  // namespace engine
