#pragma once
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UvRect.h"

namespace engine {

// One named picture inside a sprite atlas's texture.
struct Sprite {
    std::string name;
    // Pixels of the texture, measured from its top-left corner as in an image editor.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Nine-slice borders in sprite pixels: left, bottom, right, top. All zero for a plain sprite.
    glm::vec4 border{0.0f};
    // Filled in once the atlas has its texture.
    UvRect uv;

    glm::vec2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    // An entry whose description was unusable stays in the atlas (so indices of the others hold)
    // but draws nothing.
    bool Empty() const { return width <= 0 || height <= 0; }
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace engine
