/*
 * Collects fed events into one frame's snapshot. BeginFrame clears what lasts a single frame, then
 * sorts each pending event to the key flags, the primary pointer or the extra fingers; held,
 * position and extraDown carry over between frames.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    pressed = false;
    released = false;
    back = pause = confirm = false;
    frameEvents.clear();
    for (const InputEvent& e : pending) {
        if (e.kind == InputEventKind::BACK)
            back = true;
        else if (e.kind == InputEventKind::PAUSE)
            pause = true;
        else if (e.kind == InputEventKind::CONFIRM)
            confirm = true;
        else if (e.primary)
            FoldPointer(e);
        else
            FoldExtra(e);
    }
    // The swap keeps this frame's events in folded and gives pending the old buffer, whose stale
    // events must be cleared.
    folded.swap(pending);
    pending.clear();
}

void Input::SetMultiTouchEnabled(bool enabled) {
    multiTouch = enabled;
    if (!enabled) extraDown.clear();
}

void Input::FoldPointer(const InputEvent& e) {
    if (e.kind == InputEventKind::DOWN) {
        pressed = true;
        held = true;
    } else if (e.kind == InputEventKind::UP) {
        released = true;
        held = false;
    }
    position = e.position;
    frameEvents.push_back(e);
}

void Input::FoldExtra(const InputEvent& e) {
    if (!multiTouch) return;
    const auto known = std::find(extraDown.begin(), extraDown.end(), e.pointerId);
    // A repeated down adds no second entry, so TouchCount counts each extra finger once.
    if (e.kind == InputEventKind::DOWN && known == extraDown.end()) extraDown.push_back(e.pointerId);
    if (e.kind == InputEventKind::UP && known != extraDown.end()) extraDown.erase(known);
}

}  // namespace engine
