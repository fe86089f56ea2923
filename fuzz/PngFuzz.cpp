// Fuzzes the PNG decoder: any bytes are refused with a reason, or give exactly width * height RGBA
// pixels within the caps that were promised by the header.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/PngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::string problem;
    const bool decoded = engine::PngDecoder::Decode(bytes, width, height, rgba, problem);
    if (!decoded && (!rgba.empty() || problem.empty() || width != 0 || height != 0)) __builtin_trap();
    if (decoded) {
        engine::PngDecoder::Header header;
        if (!engine::PngDecoder::ReadHeader(bytes, header, problem)) __builtin_trap();
        if (header.width != width || header.height != height) __builtin_trap();
        if (std::int64_t{width} * height > engine::PngDecoder::MAX_PIXELS) __builtin_trap();
        if (rgba.size() != static_cast<std::size_t>(width) * height * 4) __builtin_trap();
    }
    return 0;
}
