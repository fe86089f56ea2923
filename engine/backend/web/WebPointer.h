#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/backend/sdl/WindowEvents.h"

namespace engine {

// Touches and the mouse of a page as the engine's one pointer, the way the SDL window reports them:
// the first finger down drives the pointer until it lifts (a mouse press is ignored meanwhile), other
// fingers are marked extra; positions are drawing-buffer pixels with the origin at the bottom-left.
// Positions come in CSS pixels from the canvas's top-left and are scaled by the pixel ratio.
class WebPointer {
public:
    enum class Kind { DOWN, MOVE, UP };

    void SetCanvas(glm::vec2 cssSize, float pixelRatio);
    void Touch(Kind kind, std::int64_t id, glm::vec2 css, WindowEvents& out);
    void Mouse(Kind kind, glm::vec2 css, WindowEvents& out);
    // The page was hidden or lost focus: whatever is held is released where it was.
    void ReleaseAll(WindowEvents& out);

private:
    glm::vec2 ToPixels(glm::vec2 css) const;
    void Emit(WindowEvents::Pointer::Kind kind, glm::vec2 position, std::int64_t id, bool primary, WindowEvents& out);

    glm::vec2 cssSize{1.0f};
    float ratio = 1.0f;
    bool fingerDown = false;
    std::int64_t finger = 0;
    bool mouseDown = false;
    std::vector<std::int64_t> extra;
};

}  // namespace engine
