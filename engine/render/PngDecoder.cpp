#include "engine/render/PngDecoder.h"

#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk's length and type, width, height, depth, colour type and three bytes.
constexpr std::size_t IHDR_END = 8 + 8 + 13;

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

bool CheckSize(std::uint32_t width, std::uint32_t height, std::string& problem) {
    if (width == 0 || height == 0) {
        problem = "size " + SizeText(width, height) + " holds no pixels";
        return false;
    }
    if (width > PngDecoder::MAX_SIDE || height > PngDecoder::MAX_SIDE) {
        problem = "size " + SizeText(width, height) + " exceeds " + std::to_string(PngDecoder::MAX_SIDE) + " a side";
        return false;
    }
    if (std::int64_t{width} * height > PngDecoder::MAX_PIXELS) {
        problem = "size " + SizeText(width, height) + " exceeds " + std::to_string(PngDecoder::MAX_PIXELS) + " pixels";
        return false;
    }
    return true;
}

}  // namespace

bool PngDecoder::ReadHeader(std::span<const std::uint8_t> bytes, Header& header, std::string& problem) {
    if (bytes.empty()) {
        problem = "no data";
        return false;
    }
    if (bytes.size() < sizeof SIGNATURE || std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0) {
        problem = "not a PNG file";
        return false;
    }
    const std::uint8_t* chunk = bytes.data() + 8;
    if (bytes.size() < IHDR_END || BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
        problem = "PNG without an IHDR chunk first";
        return false;
    }
    const std::uint32_t width = BigEndian32(chunk + 8);
    const std::uint32_t height = BigEndian32(chunk + 12);
    if (!CheckSize(width, height, problem)) return false;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return true;
}

bool PngDecoder::Decode(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                        std::string& problem) {
    width = height = 0;
    rgba.clear();
    Header header;
    if (!ReadHeader(bytes, header, problem)) return false;
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "file too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The flip flag is shared by all image code on this thread: say what we want on every call.
    stbi_set_flip_vertically_on_load_thread(0);
    stbi_uc* decoded = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!decoded) {
        // stb leaves the reason null for some inputs.
        const char* reason = stbi_failure_reason();
        problem = reason ? std::string("corrupt PNG: ") + reason : "corrupt PNG";
        return false;
    }
    if (w != header.width || h != header.height) {
        stbi_image_free(decoded);
        problem = "decoded size differs from the header";
        return false;
    }
    rgba.assign(decoded, decoded + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(decoded);
    width = w;
    height = h;
    return true;
}

}  // namespace engine
