#pragma once
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle in screen pixels or canvas units: origin bottom-left, y up.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    // Min edges inclusive, max edges exclusive, so two widgets sharing an edge never both claim a
    // pointer on it.
    bool Contains(glm::vec2 point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }

    bool operator==(const UiRect& other) const = default;
};

}  // namespace engine
