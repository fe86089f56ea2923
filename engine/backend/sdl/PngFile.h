#pragma once
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// Writes a picture as a PNG file, top row first, and reports every failed write: stb's own file
// writer only notices a file it cannot open, so a full disk (or /dev/full) would pass as written.
class PngFile {
public:
    // False, with a warning naming the file and the reason, when any byte failed to reach it.
    static bool Write(const Bitmap& picture, const std::string& path);
    // The PNG bytes; empty when the picture is empty or cannot be encoded.
    static std::string Encode(const Bitmap& picture);
};

}  // namespace engine
