#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {

// An offscreen colour + depth framebuffer: the scene is drawn here at the render resolution and
// then scaled up to the window.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size changed; false (logged) when the device refuses.
    bool Resize(const glm::ivec2& size);
    void Bind() const;
    // Scales the colour into the default framebuffer's given area with bilinear filtering.
    void BlitToScreen(const glm::ivec2& screenSize) const;
    const glm::ivec2& Size() const { return size; }
    bool IsValid() const { return framebuffer != 0; }

private:
    void Release();

    std::uint32_t context = 0;  // the one the buffers were made in
    unsigned framebuffer = 0;
    unsigned colour = 0;
    unsigned depth = 0;
    glm::ivec2 size{0};
};

}  // namespace engine
