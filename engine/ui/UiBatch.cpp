/*
 * Gathers quads and fans into shared vertex and index lists, with draw commands marking which
 * index ranges use which texture and material. Both add methods call Extend before they append
 * indices, because a new command takes the current index count as its start.
 */
#include "engine/ui/UiBatch.h"

#include <algorithm>
#include <cmath>

namespace engine {

static_assert(sizeof(UiVertex) == 20, "the renderer's vertex layout assumes tightly packed UI vertices");

// Clearing a vector keeps its capacity, so a batch reused each frame seldom has to allocate.
void UiBatch::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
}

glm::u8vec4 UiBatch::PackColor(const glm::vec4& color) {
    const auto byte = [](float v) {
        if (!(v > 0.0f)) return std::uint8_t{0};  // NaN too
        // Rounds to nearest: 0.5 becomes 127.5 and then 128.
        return static_cast<std::uint8_t>(std::lround(std::min(v, 1.0f) * 255.0f));
    };
    return {byte(color.x), byte(color.y), byte(color.z), byte(color.w)};
}

void UiBatch::Extend(const Texture* texture, std::uint32_t material, std::uint32_t addedIndices) {
    // Only the last command is compared, with textures matched by address; joining an older one
    // would break draw order.
    if (!commands.empty() && commands.back().texture == texture && commands.back().material == material) {
        commands.back().indexCount += addedIndices;
        return;
    }
    commands.push_back({texture, material, static_cast<std::uint32_t>(indices.size()), addedIndices});
}

void UiBatch::AddQuad(const UiQuad& quad) {
    Extend(quad.texture, quad.material, 6);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::u8vec4 color = PackColor(quad.color);
    const UiRect& r = quad.dest;
    const UvRect& t = quad.uv;
    vertices.push_back({{r.x, r.y}, {t.u0, t.v0}, color});
    vertices.push_back({{r.XMax(), r.y}, {t.u1, t.v0}, color});
    vertices.push_back({{r.XMax(), r.YMax()}, {t.u1, t.v1}, color});
    vertices.push_back({{r.x, r.YMax()}, {t.u0, t.v1}, color});
    // Two triangles share the diagonal from corner 0 to corner 2, and base shifts them past the
    // vertices already stored.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void UiBatch::AddQuads(std::span<const UiQuad> quads) {
    for (const UiQuad& quad : quads) AddQuad(quad);
}

void UiBatch::AddFan(const Texture* texture, std::uint32_t material, std::span<const UiVertex> fan) {
    if (fan.size() < 3) return;
    // Five vertices make three triangles and nine indices: (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    const auto triangles = static_cast<std::uint32_t>(fan.size() - 2);
    Extend(texture, material, triangles * 3);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), fan.begin(), fan.end());
    for (std::uint32_t i = 1; i <= triangles; ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
    }
}

}  // namespace engine
