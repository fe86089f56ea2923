#pragma once
#include <glm/vec2.hpp>

namespace engine {

// Texture coordinates of a quad: (u0, v0) is sampled at the quad's bottom-left corner and (u1, v1) at
// its top-right. As for every texture of the renderer, v = 0 is the picture's bottom row.
struct UvRect {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 1.0f;
    float v1 = 1.0f;

    // The coordinate at a fraction of the way across the quad (0,0 bottom-left, 1,1 top-right).
    glm::vec2 At(glm::vec2 t) const { return {u0 + (u1 - u0) * t.x, v0 + (v1 - v0) * t.y}; }

    bool operator==(const UvRect& other) const = default;
};

}  // namespace engine
