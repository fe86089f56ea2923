#pragma once
#include <glm/vec2.hpp>

#include "engine/input/Input.h"

namespace game {

// The autoplayer's finger. Gestures are planned in render pixels (where the camera and the widgets
// are), turned into window pixels and fed into the engine's input queue through the screen's
// conversion, exactly as a window event or a line of an input script is, so the game cannot tell
// the difference.
class AutoPointer {
public:
    void Down(glm::vec2 renderPixels);
    void MoveTo(glm::vec2 renderPixels);
    void Up();
    void Back();

    bool IsDown() const { return down; }
    // Where the finger is, in render pixels.
    glm::vec2 Position() const { return position; }

    // Render pixels to window pixels: the inverse of Screen::ToRenderPixels.
    static glm::vec2 ToWindowPixels(glm::vec2 renderPixels);
    // A point held inside the window, a pixel in from each edge.
    static glm::vec2 InsideWindow(glm::vec2 renderPixels);

private:
    void Feed(engine::InputEventKind kind);

    glm::vec2 position{0.0f};
    bool down = false;
};

}  // namespace game
