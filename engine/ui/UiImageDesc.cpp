/*
 * Points the description at an atlas's texture, not a copy, and copies the sprite's measurements.
 */
#include "engine/ui/UiImageDesc.h"

#include "engine/ui/SpriteAtlas.h"

namespace engine {

void UiImageDesc::SetSprite(const SpriteAtlas& atlas, const Sprite& sprite) {
    texture = &atlas.Texture();
    uv = sprite.uv;
    spriteSize = sprite.Size();
    border = sprite.border;
}

}  // namespace engine
