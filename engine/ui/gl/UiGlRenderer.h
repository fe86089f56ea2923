#pragma once
#include <glm/vec2.hpp>
#include <memory>

#include "engine/render/gl/ShaderProgram.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class Engine;
class GlTexture;
class Texture;

struct UiDrawStats {
    int drawCalls = 0;
    std::size_t triangles = 0;
    std::size_t vertices = 0;
};

// Draws the UI with OpenGL over whatever is in the bound framebuffer: one program (texture x vertex
// colour, alpha blended, no depth, no culling), one streamed vertex and index buffer, one draw per
// command of the draw list (a run sharing a texture), a 1 x 1 white texture for untextured quads.
// Textures (sprite atlases, font atlases) are uploaded on first use and again when they change.
//
// The SDL backend calls, with its context current:
//   Initialise() once after opening the window;
//   Render(engine, drawableSize) every frame after the 3D pass, before the swap.
class UiGlRenderer {
public:
    UiGlRenderer();
    ~UiGlRenderer();
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // False (logged) when the program does not build; Render then draws nothing.
    bool Initialise();
    bool IsReady() const { return ready; }

    // Builds the batch of every active canvas of `engine`, in draw order, and draws it over the whole
    // output. UI coordinates are the screen's render resolution (Device's screen), stretched to the
    // output like the 3D picture is.
    const UiDrawStats& Render(const Engine& engine, glm::ivec2 outputPixels);
    // Draws a list built elsewhere; `canvasPixels` is the size its coordinates span.
    const UiDrawStats& Draw(const UiDrawList& list, glm::vec2 canvasPixels, glm::ivec2 outputPixels);

    const UiDrawStats& Stats() const { return stats; }
    const UiDrawList& LastList() const { return list; }

private:
    void Upload(const UiDrawList& source);
    const GlTexture& DeviceTexture(const Texture* texture);
    void SetState(glm::vec2 canvasPixels, glm::ivec2 outputPixels);
    void SetCoverage(bool on);

    bool ready = false;
    bool coverage = false;  // the uCoverage set for the draw in progress
    ShaderProgram program;
    std::unique_ptr<GlTexture> white;
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
    UiDrawList list;
    UiDrawStats stats;
};

}  // namespace engine
