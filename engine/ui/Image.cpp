#include "engine/ui/Image.h"

#include <stb/stb_image.h>

#include <atomic>
#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/FileBytes.h"

namespace engine {
namespace {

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
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) {
        WarnUnreadable(name, "size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
        return {};
    }
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        WarnUnreadable(name, std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + "x" +
                                 std::to_string(height) + " RGBA pixels");
        return {};
    }
    return Image(width, height, std::move(rgba));
}

Image Image::Decode(std::span<const std::uint8_t> encoded, std::string_view name) {
    if (encoded.empty() || encoded.size() > static_cast<std::size_t>(INT_MAX)) {
        WarnUnreadable(name, encoded.empty() ? "no data" : "file too large");
        return {};
    }
    const int length = static_cast<int>(encoded.size());
    int w = 0, h = 0, channels = 0;
    // The flip flag is shared by all image code on this thread: say what we want on every call.
    stbi_set_flip_vertically_on_load_thread(0);
    if (!stbi_info_from_memory(encoded.data(), length, &w, &h, &channels)) {
        WarnUnreadable(name, stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
        return {};
    }
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        WarnUnreadable(name, "size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
        return {};
    }
    stbi_uc* decoded = stbi_load_from_memory(encoded.data(), length, &w, &h, &channels, 4);
    if (!decoded) {
        WarnUnreadable(name, stbi_failure_reason() ? stbi_failure_reason() : "corrupt data");
        return {};
    }
    std::vector<std::uint8_t> rgba(decoded, decoded + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(decoded);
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
    return bitmap.FlippedRows();
}

glm::u8vec4 Image::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
