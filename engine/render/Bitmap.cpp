/*
 * Holds pictures with the bottom row first and converts them to and from PNG, which stores the top
 * row first. Decode therefore flips after reading, and SavePng flips a copy before writing. Pixel
 * access handles both the four-byte and the one-byte layout, and saving expands the latter to
 * RGBA.
 */
#include "engine/render/Bitmap.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/PngDecoder.h"

namespace engine {

glm::u8vec4 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    // Widened before multiplying so large pictures do not overflow int. At width 4, pixel (1, 2)
    // has index 9, which is byte 36 in RGBA.
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    if (IsCoverage()) return {255, 255, 255, pixels[at]};
    const std::uint8_t* p = &pixels[at * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, const glm::u8vec4& rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t at = static_cast<std::size_t>(y) * width + x;
    if (IsCoverage()) {
        // Only alpha is stored; the colour given is dropped and At reads it back as white.
        pixels[at] = rgba.w;
        return;
    }
    std::uint8_t* p = &pixels[at * 4];
    p[0] = rgba.x;
    p[1] = rgba.y;
    p[2] = rgba.z;
    p[3] = rgba.w;
}

Bitmap Bitmap::Filled(int width, int height, const glm::u8vec4& rgba) {
    Bitmap bitmap;
    // Rejecting negative sizes here keeps them from turning into huge unsigned ones in the resize.
    if (width <= 0 || height <= 0) return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) std::memcpy(&bitmap.pixels[i], &rgba, 4);
    return bitmap;
}

void Bitmap::FlipRows() {
    if (IsEmpty()) return;
    const std::size_t row = static_cast<std::size_t>(width) * channels;
    // Stops at the middle: with 5 rows it swaps 0 with 4 and 1 with 3, and row 2 stays put.
    for (int y = 0, other = height - 1; y < other; ++y, --other)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         pixels.begin() + static_cast<std::ptrdiff_t>(other * row));
}

Bitmap Bitmap::ToRgba() const {
    if (!IsCoverage()) return *this;
    Bitmap rgba = Filled(width, height, glm::u8vec4(255));
    // Colour is already white from the fill, so only each fourth byte is written: pixel 3 sets
    // byte 15.
    for (std::size_t i = 0; i < pixels.size(); ++i) rgba.pixels[i * 4 + 3] = pixels[i];
    return rgba;
}

Bitmap Bitmap::Decode(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
    Bitmap bitmap;
    std::string problem;
    if (!PngDecoder::Decode(bytes, bitmap.width, bitmap.height, bitmap.pixels, problem)) {
        Log::Warning("image '" + sourceName + "' cannot be read: " + problem);
        // Returns a fresh bitmap, since the failed decode was handed this one's fields to fill.
        return {};
    }
    // In place: a second copy of a large picture would double the load's peak.
    bitmap.FlipRows();
    return bitmap;
}

bool Bitmap::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        Log::Warning("cannot save an empty picture to '" + path + "'");
        return false;
    }
    // Flipped by hand: stb's write-flip switch is process-wide and other code may set it.
    Bitmap file = ToRgba();
    // Flips the copy, so the picture in memory keeps its row order.
    file.FlipRows();
    if (!stbi_write_png(path.c_str(), width, height, 4, file.pixels.data(), width * 4)) {
        Log::Warning("cannot write PNG '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace engine
