#pragma once
#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"
#include "engine/ui/UvRect.h"

namespace engine {

class Texture;
class SpriteAtlas;
struct Sprite;

enum class ImageType { SIMPLE, SLICED, FILLED };
enum class FillMethod { HORIZONTAL, VERTICAL, RADIAL_360 };
// Where the fill starts. Horizontal fills use LEFT or RIGHT (anything else means LEFT), vertical ones
// BOTTOM or TOP (anything else means BOTTOM); a radial fill starts from any of the four.
enum class FillOrigin { LEFT, RIGHT, BOTTOM, TOP };

// Everything an image widget needs drawn this frame, already resolved to screen pixels.
struct UiImageDesc {
    UiRect rect;
    const Texture* texture = nullptr;
    UvRect uv;
    glm::vec4 color{1.0f};
    // Multiplies color's alpha: the fade of the widget or of a group above it.
    float alpha = 1.0f;
    std::uint32_t material = 0;

    ImageType type = ImageType::SIMPLE;
    // SLICED: the sprite's size and borders (left, bottom, right, top) in sprite pixels, and how many
    // screen pixels one sprite pixel covers (the canvas scale), so corners keep their look at any size.
    glm::vec2 spriteSize{0.0f};
    glm::vec4 border{0.0f};
    float borderScale = 1.0f;

    // FILLED
    FillMethod fillMethod = FillMethod::HORIZONTAL;
    FillOrigin fillOrigin = FillOrigin::LEFT;
    float fillAmount = 1.0f;  // clamped to 0..1
    bool clockwise = true;    // radial only

    // Texture, coordinates, size and borders of one sprite of an atlas.
    void SetSprite(const SpriteAtlas& atlas, const Sprite& sprite);
};

}  // namespace engine
