/*
 * Keeps a picture's pixels, its sampling settings and a slot for its device copy. Pixels are read
 * through a const reference and replaced through SetPixels, which raises the version.
 */
#pragma once
#include <string>

#include "engine/render/Bitmap.h"
#include "engine/render/GpuResource.h"

namespace engine {

enum class TextureFilter { NEAREST, LINEAR };
enum class TextureWrap { REPEAT, CLAMP };

// A picture for materials and sprites: CPU pixels plus the renderer's lazily made device copy.
class Texture {
public:
    Texture() = default;
    explicit Texture(Bitmap pixels, std::string name = {});
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    Texture(Texture&&) = default;
    Texture& operator=(Texture&&) = default;

    // Changing these three settings does not raise the version.
    TextureFilter filter = TextureFilter::LINEAR;
    TextureWrap wrap = TextureWrap::REPEAT;
    bool mipmaps = true;

    const Bitmap& Pixels() const { return pixels; }
    void SetPixels(Bitmap newPixels);
    int Width() const { return pixels.width; }
    int Height() const { return pixels.height; }
    const std::string& Name() const { return name; }
    std::uint64_t Version() const { return version; }

    // Usable on a const texture, since the slot is mutable.
    GpuSlot& Gpu() const { return gpu; }

private:
    Bitmap pixels;
    std::string name;
    // Starts at 1, so the first SetPixels makes it 2.
    std::uint64_t version = 1;
    mutable GpuSlot gpu;
};

}  // namespace engine
