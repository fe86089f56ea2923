#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include <glm/ext/vector_uint4_sized.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiQuad.h"

namespace engine {

class Texture;

// 20 bytes: position in screen pixels (bottom-left origin), texture coordinate, RGBA8 colour
// (upload as normalised unsigned bytes).
struct UiVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 color{255};
};

// A run of triangles sharing one texture and material: indices [firstIndex, firstIndex + indexCount).
struct UiDrawCommand {
    const Texture* texture = nullptr;
    std::uint32_t material = 0;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

// Collects the UI's geometry for one frame in draw order (hierarchy order: later covers earlier).
// Consecutive pieces that share a texture and material join one draw command, so a screen of widgets
// from one atlas plus its labels costs a handful of draws instead of one per quad. Order is never
// changed to merge more: that would draw a later widget under an earlier one.
// Triangles come in either winding (a clockwise radial fill winds clockwise): draw with culling off.
class UiBatch {
public:
    void Clear();

    void AddQuad(const UiQuad& quad);
    void AddQuads(std::span<const UiQuad> quads);
    // A polygon that is star-shaped around its first vertex (a convex polygon, or a radial fill with
    // its centre first), drawn as a fan. Fewer than 3 vertices add nothing.
    void AddFan(const Texture* texture, std::uint32_t material, std::span<const UiVertex> fan);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiDrawCommand>& Commands() const { return commands; }
    std::size_t QuadCount() const { return indices.size() / 6; }

    // 0..1 floats to bytes, clamped (colour x alpha may be asked for above 1).
    static glm::u8vec4 PackColor(const glm::vec4& color);

private:
    // Opens a new command unless the last one has the same texture and material.
    void Extend(const Texture* texture, std::uint32_t material, std::uint32_t addedIndices);

    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawCommand> commands;
};

}  // namespace engine
