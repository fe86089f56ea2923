// The part of a model a player can see on screen, as cells of a grid: its triangles projected by the
// main camera, what is under the sea taken up to its surface. The fortress tests use it to find the
// fortress and its superstructure (what stands above its deck) on the canvas or on a frame's pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Object.h"

namespace coretest {

// The fortress hull's deck: what stands above it is the superstructure a player looks for.
constexpr float DECK_HEIGHT = 1.6f;

// A rectangle, origin bottom-left.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Inside(const Box& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
    bool Holds(glm::vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.x0 << ", " << b.y0 << " .. " << b.x1 << ", " << b.y1 << "]";
}

// The cells of a grid a projected part of a model covers.
struct Silhouette {
    std::vector<glm::vec2> cells;  // cell centres

    // How many of its cells `box` covers.
    int Under(const Box& box) const {
        return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&](glm::vec2 c) { return box.Holds(c); }));
    }
    Box Bounds() const {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (glm::vec2 c : cells)
            b = {std::min(b.x0, c.x), std::min(b.y0, c.y), std::max(b.x1, c.x), std::max(b.y1, c.y)};
        return b;
    }
};

namespace silhouette {

inline void Fill(const glm::vec2 (&p)[3], float cell, std::vector<glm::vec2>& grid) {
    const auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float area = side(p[0], p[1], p[2]);
    if (std::abs(area) < 1e-6f) return;
    const glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
    for (float x = std::floor(lo.x / cell) * cell + cell * 0.5f; x < hi.x; x += cell)
        for (float y = std::floor(lo.y / cell) * cell + cell * 0.5f; y < hi.y; y += cell) {
            const glm::vec2 c{x, y};
            const float a = side(p[1], p[2], c) / area, b = side(p[2], p[0], c) / area, d = side(p[0], p[1], c) / area;
            if (a >= 0 && b >= 0 && d >= 0) grid.push_back(c);
        }
}

}  // namespace silhouette

// The grid cells (`cell` units a side) inside the triangles of `model`, projected by `project`,
// whose corners all stand above `minHeight` (in the model's own units).
inline Silhouette Project(const engine::Object& model, float minHeight, float cell,
                          const std::function<glm::vec2(const glm::vec3&)>& project) {
    Silhouette out;
    const engine::MeshRenderer* renderer = model.GetComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->mesh) {
        ADD_FAILURE() << model.name << " has no mesh";
        return out;
    }
    const engine::MeshData& mesh = renderer->mesh->Data();
    const glm::mat4 toWorld = model.LocalToWorld();
    std::vector<glm::vec2> grid;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        glm::vec2 p[3];
        bool above = true;
        for (int k = 0; k < 3; ++k) {
            glm::vec3 local = mesh.vertices[mesh.indices[i + k]].position;
            above = above && local.y > minHeight;
            local.y = std::max(local.y, 0.0f);
            p[k] = project(glm::vec3(toWorld * glm::vec4(local, 1.0f)));
        }
        if (above) silhouette::Fill(p, cell, grid);
    }
    std::sort(grid.begin(), grid.end(), [](glm::vec2 a, glm::vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    out.cells = grid;
    return out;
}

}  // namespace coretest
