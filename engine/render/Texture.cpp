/*
 * Moves pixels into a texture and raises its version whenever SetPixels replaces them.
 */
#include "engine/render/Texture.h"

namespace engine {

Texture::Texture(Bitmap bitmap, std::string textureName) : pixels(std::move(bitmap)), name(std::move(textureName)) {}

void Texture::SetPixels(Bitmap newPixels) {
    pixels = std::move(newPixels);
    ++version;
}

}  // namespace engine
