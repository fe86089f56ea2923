#include "engine/render/Bitmap.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

glm::u8vec4 Bitmap::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Bitmap::Set(int x, int y, const glm::u8vec4& rgba) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    p[0] = rgba.x;
    p[1] = rgba.y;
    p[2] = rgba.z;
    p[3] = rgba.w;
}

Bitmap Bitmap::Filled(int width, int height, const glm::u8vec4& rgba) {
    Bitmap bitmap;
    if (width <= 0 || height <= 0) return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) std::memcpy(&bitmap.pixels[i], &rgba, 4);
    return bitmap;
}

Bitmap Bitmap::FlippedRows() const {
    Bitmap flipped = *this;
    std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) std::memcpy(&flipped.pixels[y * row], &pixels[(height - 1 - y) * row], row);
    return flipped;
}

Bitmap Bitmap::Decode(std::span<const std::uint8_t> bytes, const std::string& sourceName) {
    int w = 0, h = 0, channels = 0;
    // Set on every call: the flag is shared with any other image code on this thread.
    stbi_set_flip_vertically_on_load_thread(0);
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("image '" + sourceName + "' cannot be read: " + stbi_failure_reason());
        return {};
    }
    Bitmap bitmap;
    bitmap.width = w;
    bitmap.height = h;
    bitmap.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return bitmap.FlippedRows();
}

bool Bitmap::SavePng(const std::string& path) const {
    if (IsEmpty()) {
        Log::Warning("cannot save an empty picture to '" + path + "'");
        return false;
    }
    // Flipped by hand: stb's write-flip switch is process-wide and other code may set it.
    Bitmap file = FlippedRows();
    if (!stbi_write_png(path.c_str(), width, height, 4, file.pixels.data(), width * 4)) {
        Log::Warning("cannot write PNG '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace engine
