#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// The keys come after the pointer's kinds and never change place: replays store the kind's number.
enum class InputEventKind { DOWN, MOVE, UP, BACK, PAUSE, CONFIRM };

// One raw event from the backend or a script; pointer positions in render pixels, origin
// bottom-left. A backend reporting several fingers marks all but the one driving the pointer as
// extra (`primary` false) and gives each finger its own id.
struct InputEvent {
    InputEventKind kind = InputEventKind::MOVE;
    glm::vec2 position{0.0f};
    std::int64_t pointerId = 0;
    bool primary = true;
};

// The primary pointer and the keys (back, pause, confirm) as seen by this frame. Events fed between frames are
// folded into the snapshot at the start of the next frame, so a press and a release that land in
// the same frame both show; PointerEvents() keeps every one of them in order for the UI, where two
// quick taps within one frame are two clicks.
//
// The multi-touch switch decides what extra fingers do. Off, they are ignored: only the first
// finger down drives the pointer and the others change nothing. On, they are counted as touches
// (TouchCount) while the pointer still follows the first finger.
class Input {
public:
    void Feed(const InputEvent& event) { pending.push_back(event); }
    // The events fed since the last frame began, taken out: they will not reach the next frame.
    std::vector<InputEvent> TakePending() { return std::exchange(pending, {}); }
    void BeginFrame();

    bool PointerPressed() const { return pressed; }
    bool PointerHeld() const { return held; }
    bool PointerReleased() const { return released; }
    glm::vec2 PointerPosition() const { return position; }
    bool BackPressed() const { return back; }
    // Space on a keyboard.
    bool PausePressed() const { return pause; }
    // Enter on a keyboard.
    bool ConfirmPressed() const { return confirm; }
    // This frame's down, move and up events of the primary pointer, in the order they came.
    const std::vector<InputEvent>& PointerEvents() const { return frameEvents; }
    // Every event this frame folded, of every kind and finger, in the order they were fed.
    const std::vector<InputEvent>& FoldedEvents() const { return folded; }
    // Fingers (or the mouse button) down now: the pointer's, plus extra fingers with multi-touch on.
    int TouchCount() const { return (held ? 1 : 0) + static_cast<int>(extraDown.size()); }

    bool MultiTouchEnabled() const { return multiTouch; }
    // Switching off forgets the extra fingers already down.
    void SetMultiTouchEnabled(bool enabled);

private:
    void FoldPointer(const InputEvent& e);
    void FoldExtra(const InputEvent& e);

    std::vector<InputEvent> pending;
    std::vector<InputEvent> folded;
    std::vector<InputEvent> frameEvents;
    std::vector<std::int64_t> extraDown;
    glm::vec2 position{0.0f};
    bool pressed = false;
    bool held = false;
    bool released = false;
    bool back = false;
    bool pause = false;
    bool confirm = false;
    bool multiTouch = true;
};

}  // namespace engine
