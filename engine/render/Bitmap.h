#pragma once
#include <cstdint>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A picture in memory, RGBA8 or, for glyph atlases, coverage: one byte a pixel standing for white
// with that alpha (a quarter of the memory, on the CPU and in the device copy alike). Rows run
// bottom to top, the order OpenGL reads and uploads them in.
struct Bitmap {
    int width = 0;
    int height = 0;
    int channels = 4;                  // 4: RGBA; 1: coverage
    std::vector<std::uint8_t> pixels;  // width * height * channels

    bool IsEmpty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    // Pixel (x, y) with y counted from the bottom row; out of range reads transparent black.
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, const glm::u8vec4& rgba);

    void FlipRows();
    bool IsCoverage() const { return channels == 1; }
    // The same picture as RGBA8 (a copy; coverage becomes white with that alpha).
    Bitmap ToRgba() const;

    static Bitmap Filled(int width, int height, const glm::u8vec4& rgba);
    // PNG bytes (see PngDecoder); anything unreadable or too large logs a warning and returns an empty
    // bitmap.
    static Bitmap Decode(std::span<const std::uint8_t> bytes, const std::string& sourceName);
    // Writes the picture top row first, as image files store it; logs and returns false on failure.
    bool SavePng(const std::string& path) const;
};

}  // namespace engine
