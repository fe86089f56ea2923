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

// The IDAT chunks' payloads, joined. A chunk whose length runs past the end of the file is refused:
// stb_image grows its buffer to the length a chunk claims before it finds the bytes missing.
bool CollectImageData(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out, std::string& problem) {
    std::size_t at = 8;
    while (at < bytes.size()) {
        const std::size_t length = bytes.size() - at >= 8 ? BigEndian32(bytes.data() + at) : 0;
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
            problem = "corrupt PNG: a chunk runs past the end of the file";
            return false;
        }
        const std::uint8_t* type = bytes.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) out.insert(out.end(), type + 4, type + 4 + length);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        at += 12 + length;
    }
    if (!out.empty()) return true;
    problem = "corrupt PNG: no image data";
    return false;
}

// The most bytes the image data may inflate to: each row's filter byte and pixels, plus what
// interlacing adds (per pass, a filter byte and a part-filled byte per row). 0 for an unknown format.
std::size_t InflatedBound(const PngDecoder::Header& header) {
    int channels = 0;
    switch (header.colourType) {
        case 0:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 3:
            channels = 1;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return 0;
    }
    if (header.bitDepth < 1 || header.bitDepth > 16) return 0;
    const std::size_t bits = static_cast<std::size_t>(header.bitDepth) * channels;
    const std::size_t row = (static_cast<std::size_t>(header.width) * bits + 7) / 8 + 1;
    return row * header.height + 14 * static_cast<std::size_t>(header.height) + 64;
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
    header.bitDepth = chunk[16];
    header.colourType = chunk[17];
    return true;
}

bool PngDecoder::CheckImageData(std::span<const std::uint8_t> bytes, const Header& header, std::string& problem) {
    std::vector<std::uint8_t> compressed;
    if (!CollectImageData(bytes, compressed, problem)) return false;
    const std::size_t bound = InflatedBound(header);
    if (bound == 0 || compressed.size() > static_cast<std::size_t>(INT_MAX)) {
        problem = "corrupt PNG: unknown pixel format or too much image data";
        return false;
    }
    // One byte more than allowed, so data that runs past the bound is told apart from data that fits.
    std::vector<std::uint8_t> inflated(bound + 1);
    const int got =
        stbi_zlib_decode_buffer(reinterpret_cast<char*>(inflated.data()), static_cast<int>(inflated.size()),
                                reinterpret_cast<const char*>(compressed.data()), static_cast<int>(compressed.size()));
    if (got < 0 || static_cast<std::size_t>(got) > bound) {
        problem =
            "corrupt PNG: its image data does not inflate to a " + SizeText(header.width, header.height) + " picture";
        return false;
    }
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
    if (!CheckImageData(bytes, header, problem)) return false;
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
