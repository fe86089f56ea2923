#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>

#include "engine/render/Bitmap.h"
#include "engine/render/PngDecoder.h"

namespace engine {

// An RGBA8 picture as image files store it: rows top first, so sprite rects can be given in the
// pixel coordinates an image editor shows. ToBitmap gives the renderer's bottom-first copy.
// A failed load is an empty image (0 x 0), never an exception: the UI draws nothing with it.
class Image {
public:
    // Larger sides are refused: a corrupt header must not make us allocate gigabytes.
    static constexpr int MAX_SIDE = PngDecoder::MAX_SIDE;

    Image() = default;

    // `rgba` holds width * height * 4 bytes; anything else is refused with a warning.
    static Image FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string_view name = "pixels");
    // PNG to RGBA8 through PngDecoder (size caps included). `name` is only used in the warning.
    static Image Decode(std::span<const std::uint8_t> encoded, std::string_view name);
    static Image LoadFile(const std::filesystem::path& path);

    bool Empty() const { return width == 0 || height == 0; }
    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return pixels; }
    // (0, 0) is the top-left pixel; outside the image reads as transparent black.
    glm::u8vec4 PixelAt(int x, int y) const;
    // Rows bottom first, for a Texture.
    Bitmap ToBitmap() const;

    // Unique per loaded picture (copies share it, since their pixels are the same): the renderer keys
    // its uploaded textures by this, so a new image at a reused address is never mistaken for the old.
    // 0 for an empty image.
    std::uint64_t Id() const { return id; }

private:
    Image(int width, int height, std::vector<std::uint8_t> rgba);

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint64_t id = 0;
};

}  // namespace engine
