/*
 * Builds pictures from raw pixels, PNG bytes or files, and reads them back. Loading a file feeds
 * decoding, and both decoding and raw pixels end in the private constructor, which gives the
 * picture its id. Failures along the way log a warning and return the default empty image.
 */
#include "engine/ui/Image.h"

#include <atomic>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/PngDecoder.h"
#include "engine/ui/FileBytes.h"

namespace engine {
namespace {

// Counting starts at 1 because 0 marks an empty image; the atomic keeps ids distinct when images
// are made on several threads.
std::uint64_t NextImageId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

void WarnUnreadable(std::string_view name, std::string_view why) {
    Log::Warning("image '" + std::string(name) + "' cannot be read (" + std::string(why) + "); drawn as nothing");
}

}  // namespace

Image::Image(int width, int height, std::vector<std::uint8_t> rgba)
    : width(width), height(height), pixels(std::move(rgba)), id(NextImageId()) {}

Image Image::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string_view name) {
    // Checked before the size product below, where a negative side would turn into a huge unsigned
    // number.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        WarnUnreadable(name, "size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
        return {};
    }
    // The cast comes first so that the whole product is computed in size_t rather than int.
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        WarnUnreadable(name, std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + "x" +
                                 std::to_string(height) + " RGBA pixels");
        return {};
    }
    return Image(width, height, std::move(rgba));
}

Image Image::Decode(std::span<const std::uint8_t> encoded, std::string_view name) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    if (!PngDecoder::Decode(encoded, w, h, rgba, problem)) {
        WarnUnreadable(name, problem);
        return {};
    }
    return Image(w, h, std::move(rgba));
}

Image Image::LoadFile(const std::filesystem::path& path) {
    auto bytes = FileBytes::Read(path);
    if (!bytes) {
        WarnUnreadable(path.string(), "missing or unreadable file");
        return {};
    }
    return Decode(*bytes, path.string());
}

Bitmap Image::ToBitmap() const {
    Bitmap bitmap;
    if (Empty()) return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels = pixels;
    // The copy is flipped, so this image keeps its top-first rows.
    bitmap.FlipRows();
    return bitmap;
}

glm::u8vec4 Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: in an image 10 wide, (3, 2) starts at byte (2 * 10 + 3) *
    // 4 = 92.
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
