#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/backend/sdl/WindowEvents.h"

namespace engine {

// Turns SDL events into WindowEvents: flips y to a bottom-left origin, scales window points and
// normalised finger positions to drawable pixels, merges mouse and touch into one pointer (mouse
// events SDL makes up from touches are dropped) and lets only the first finger down drive the
// pointer until it lifts. Other fingers are reported as extra (not primary); what they do is the
// input's multi-touch switch to decide.
class SdlEventTranslator {
public:
    // Window size in SDL's event units (points) and the drawable size in pixels.
    void SetGeometry(const glm::ivec2& windowPoints, const glm::ivec2& drawablePixels);

    void Translate(const SDL_Event& event, WindowEvents& out);

private:
    void OnMouseButton(const SDL_MouseButtonEvent& e, bool down, WindowEvents& out);
    void OnMouseMotion(const SDL_MouseMotionEvent& e, WindowEvents& out);
    void OnFinger(const SDL_TouchFingerEvent& e, WindowEvents::Pointer::Kind kind, WindowEvents& out);
    void OnWindow(const SDL_WindowEvent& e, WindowEvents& out);
    void OnKey(const SDL_KeyboardEvent& e, WindowEvents& out);
    void ReleaseHeldPointer(WindowEvents& out);
    bool TrackExtra(std::int64_t id, WindowEvents::Pointer::Kind kind);
    void Emit(WindowEvents::Pointer::Kind kind, const glm::vec2& position, std::int64_t id, bool primary,
              WindowEvents& out);
    glm::vec2 FromPoints(int x, int y) const;
    glm::vec2 FromNormalised(float x, float y) const;

    glm::ivec2 windowSize{1};
    glm::ivec2 drawableSize{1};
    bool mouseHeld = false;
    bool fingerPrimaryDown = false;
    std::int64_t primaryFinger = 0;
    std::vector<std::int64_t> extraFingers;  // down now, besides the primary one
};

}  // namespace engine
