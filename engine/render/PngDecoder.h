#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The one decoder for picture files (textures and UI sprites). Only PNG is read: the other formats
// stb_image knows are more code a hostile file can reach, and no asset uses them.
//
// Sizes are checked from the IHDR chunk before anything is decoded, so a small file claiming a huge
// picture is refused without allocating for it. The compressed data is then inflated into a buffer
// of the size the header allows: stb_image would keep growing its buffer for as long as a small
// "zip bomb" of a few kilobytes goes on expanding.
class PngDecoder {
public:
    static constexpr int MAX_SIDE = 8192;
    // 64 MB of RGBA: four times the largest atlas we ship, far below what a phone can spare.
    static constexpr std::int64_t MAX_PIXELS = std::int64_t{4096} * 4096;

    struct Header {
        int width = 0;
        int height = 0;
        int bitDepth = 0;
        int colourType = 0;
    };

    // RGBA8 pixels, rows top first (as the file stores them). False, with `problem` set, for
    // anything that is not a PNG within the caps or cannot be decoded; `rgba` is then empty.
    static bool Decode(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                       std::string& problem);
    // Reads and checks only the signature and the IHDR chunk.
    static bool ReadHeader(std::span<const std::uint8_t> bytes, Header& header, std::string& problem);

private:
    static bool CheckImageData(std::span<const std::uint8_t> bytes, const Header& header, std::string& problem);
};

}  // namespace engine
