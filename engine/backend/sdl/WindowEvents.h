#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

// What the window reported since the last poll, in plain data for the input layer. Pointer
// positions are pixels with the origin at the bottom-left, y up; mouse and touch feed the same
// pointer. Only SDL-free types here, so other backends can fill it the same way.
struct WindowEvents {
    struct Pointer {
        enum class Kind { DOWN, MOVE, UP };
        Kind kind = Kind::MOVE;
        glm::vec2 position{0.0f};
        std::int64_t id = 0;  // 0 for the mouse; a finger's own id otherwise
        bool primary = true;  // the pointer game code reads; only extra fingers are false
    };

    std::vector<Pointer> pointer;  // in arrival order, so a quick tap within one frame is kept
    int backPresses = 0;           // Escape or the device back button
    int pausePresses = 0;          // Space
    int confirmPresses = 0;        // Enter (either key)
    bool quit = false;
    bool focusLost = false;
    bool focusGained = false;
    bool resized = false;

    // State after these events (carried over between polls).
    bool pointerHeld = false;
    glm::vec2 pointerPosition{0.0f};
    bool hasFocus = true;
    glm::ivec2 drawableSize{0};  // pixels

    // The keys of this poll as input events, after the pointer's.
    void FeedKeys(Input& input) const {
        for (int i = 0; i < backPresses; ++i) input.Feed({InputEventKind::BACK, {}});
        for (int i = 0; i < pausePresses; ++i) input.Feed({InputEventKind::PAUSE, {}});
        for (int i = 0; i < confirmPresses; ++i) input.Feed({InputEventKind::CONFIRM, {}});
    }

    // Forgets this poll's happenings; keeps the carried-over state.
    void ClearHappenings() {
        pointer.clear();
        backPresses = pausePresses = confirmPresses = 0;
        quit = focusLost = focusGained = resized = false;
    }
};

}  // namespace engine
