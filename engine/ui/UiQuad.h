#pragma once
#include <cstdint>

#include <glm/vec4.hpp>

#include "engine/ui/UiRect.h"
#include "engine/ui/UvRect.h"

namespace engine {

class Texture;

// One textured, coloured rectangle of UI, in screen pixels.
struct UiQuad {
    UiRect dest;
    UvRect uv;
    glm::vec4 color{1.0f};
    // nullptr draws untextured (the renderer binds a white texture). The texture must outlive the
    // frame's draw: batches are built and drawn in the same frame.
    const Texture* texture = nullptr;
    // Which shader/blend the renderer uses; 0 is the UI default (texture x vertex colour, alpha blend).
    std::uint32_t material = 0;
};

}  // namespace engine
