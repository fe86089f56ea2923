#include "engine/backend/sdl/PngFile.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {
namespace {

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

bool Fail(const std::string& path, const char* why) {
    Log::Warning("cannot write PNG '" + path + "': " + why);
    return false;
}

}  // namespace

std::string PngFile::Encode(const Bitmap& picture) {
    if (picture.IsEmpty()) return {};
    // Flipped by hand: stb's write-flip switch is process-wide and other code may set it.
    Bitmap file = picture.ToRgba();
    file.FlipRows();
    std::string bytes;
    if (!stbi_write_png_to_func(Append, &bytes, file.width, file.height, 4, file.pixels.data(), file.width * 4))
        bytes.clear();
    return bytes;
}

bool PngFile::Write(const Bitmap& picture, const std::string& path) {
    if (picture.IsEmpty()) return Fail(path, "the picture is empty");
    const std::string bytes = Encode(picture);
    if (bytes.empty()) return Fail(path, "the picture cannot be encoded");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Fail(path, std::strerror(errno));
    // Buffered bytes reach the device only at the flush or the close: check all three steps.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = written && std::fflush(file) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed) return Fail(path, std::strerror(error));
    if (!closed) return Fail(path, std::strerror(errno));
    return true;
}

}  // namespace engine
