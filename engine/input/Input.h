#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class InputEventKind { DOWN, MOVE, UP, BACK };

// One raw event from the backend or a script; pointer positions in pixels, origin bottom-left.
struct InputEvent {
    InputEventKind kind = InputEventKind::MOVE;
    glm::vec2 position{0.0f};
};

// The primary pointer and the back key as seen by this frame. Events fed between frames are
// folded into the snapshot at the start of the next frame, so a press and a release that land in
// the same frame both show.
class Input {
public:
    void Feed(const InputEvent& event) { pending.push_back(event); }
    void BeginFrame();

    bool PointerPressed() const { return pressed; }
    bool PointerHeld() const { return held; }
    bool PointerReleased() const { return released; }
    glm::vec2 PointerPosition() const { return position; }
    bool BackPressed() const { return back; }

    bool MultiTouchEnabled() const { return multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { multiTouch = enabled; }

private:
    std::vector<InputEvent> pending;
    glm::vec2 position{0.0f};
    bool pressed = false;
    bool held = false;
    bool released = false;
    bool back = false;
    bool multiTouch = true;
};

}  // namespace engine
