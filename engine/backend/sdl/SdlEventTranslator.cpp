/*
 * Turns SDL events into pointer records, key counts and window flags on a WindowEvents that the
 * caller passes in. Translate picks a handler by event type; the pointer handlers decide whether
 * an event counts, convert its position and append it through Emit. Held state lives partly here
 * (mouse button, primary finger, extra fingers) and partly in the WindowEvents, whose pointerHeld
 * and pointerPosition are read back on focus loss, so the same object has to be passed from call
 * to call. SetGeometry must run before positions are converted and again after a resize, or they
 * are scaled to the old size.
 */
#include "engine/backend/sdl/SdlEventTranslator.h"

#include <algorithm>
#include <glm/common.hpp>

namespace engine {

using Kind = WindowEvents::Pointer::Kind;

void SdlEventTranslator::SetGeometry(const glm::ivec2& windowPoints, const glm::ivec2& drawablePixels) {
    // At least 1 in each direction: FromPoints divides by the window size, and a closed window
    // reports 0x0.
    windowSize = glm::max(windowPoints, glm::ivec2(1));
    drawableSize = glm::max(drawablePixels, glm::ivec2(1));
}

glm::vec2 SdlEventTranslator::FromPoints(int x, int y) const {
    // With a 540x1170 window on 1080x2340 pixels the scale is 2, so point (10, 0) becomes (20,
    // 2339): the top row in points is the highest y in pixels.
    glm::vec2 scale = glm::vec2(drawableSize) / glm::vec2(windowSize);
    return {static_cast<float>(x) * scale.x, static_cast<float>(drawableSize.y - 1) - static_cast<float>(y) * scale.y};
}

glm::vec2 SdlEventTranslator::FromNormalised(float x, float y) const {
    // Scaling by size - 1 keeps a touch on the far edge inside the picture: at height 2340, y = 1
    // gives row 0 and y = 0 gives row 2339.
    glm::vec2 last = glm::vec2(drawableSize - 1);
    return {glm::clamp(x, 0.0f, 1.0f) * last.x, (1.0f - glm::clamp(y, 0.0f, 1.0f)) * last.y};
}

void SdlEventTranslator::Emit(Kind kind, const glm::vec2& position, std::int64_t id, bool primary, WindowEvents& out) {
    out.pointer.push_back({kind, position, id, primary});
    // Extra fingers are queued but leave the single-pointer state alone.
    if (!primary) return;
    out.pointerPosition = position;
    if (kind == Kind::DOWN) out.pointerHeld = true;
    if (kind == Kind::UP) out.pointerHeld = false;
}

void SdlEventTranslator::Translate(const SDL_Event& event, WindowEvents& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            OnMouseButton(event.button, true, out);
            break;
        case SDL_MOUSEBUTTONUP:
            OnMouseButton(event.button, false, out);
            break;
        case SDL_MOUSEMOTION:
            OnMouseMotion(event.motion, out);
            break;
        case SDL_FINGERDOWN:
            OnFinger(event.tfinger, Kind::DOWN, out);
            break;
        case SDL_FINGERMOTION:
            OnFinger(event.tfinger, Kind::MOVE, out);
            break;
        case SDL_FINGERUP:
            OnFinger(event.tfinger, Kind::UP, out);
            break;
        case SDL_KEYDOWN:
            OnKey(event.key, out);
            break;
        case SDL_WINDOWEVENT:
            OnWindow(event.window, out);
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            ReleaseHeldPointer(out);
            out.focusLost = true;
            out.hasFocus = false;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            out.focusGained = true;
            out.hasFocus = true;
            break;
        case SDL_QUIT:
            out.quit = true;
            break;
        default:
            break;
    }
}

void SdlEventTranslator::OnMouseButton(const SDL_MouseButtonEvent& e, bool down, WindowEvents& out) {
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    if (down == mouseHeld) return;  // e.g. a release after focus loss already ended the press
    mouseHeld = down;
    Emit(down ? Kind::DOWN : Kind::UP, FromPoints(e.x, e.y), 0, true, out);
}

void SdlEventTranslator::OnMouseMotion(const SDL_MouseMotionEvent& e, WindowEvents& out) {
    if (e.which == SDL_TOUCH_MOUSEID) return;
    // Sent with no button down too, so pointerPosition follows a hovering mouse.
    Emit(Kind::MOVE, FromPoints(e.x, e.y), 0, true, out);
}

void SdlEventTranslator::OnFinger(const SDL_TouchFingerEvent& e, Kind kind, WindowEvents& out) {
    auto id = static_cast<std::int64_t>(e.fingerId);
    if (kind == Kind::DOWN && !fingerPrimaryDown) {
        fingerPrimaryDown = true;
        primaryFinger = id;
    }
    // Worked out before the flag is cleared below, so the primary finger's own UP still goes out
    // as primary. If 5 and then 6 go down and 5 lifts, 6 stays an extra; the next new finger down
    // becomes primary.
    const bool primary = fingerPrimaryDown && id == primaryFinger;
    if (!primary && !TrackExtra(id, kind)) return;
    Emit(kind, FromNormalised(e.x, e.y), id, primary, out);
    if (primary && kind == Kind::UP) fingerPrimaryDown = false;
}

// An extra finger is reported from its down to its up; one that was down before the window saw it
// (or before focus came back) stays unreported, like a primary finger would.
bool SdlEventTranslator::TrackExtra(std::int64_t id, Kind kind) {
    auto known = std::find(extraFingers.begin(), extraFingers.end(), id);
    if (kind == Kind::DOWN) {
        if (known == extraFingers.end()) extraFingers.push_back(id);
        return true;
    }
    if (known == extraFingers.end()) return false;
    if (kind == Kind::UP) extraFingers.erase(known);
    return true;
}

void SdlEventTranslator::OnWindow(const SDL_WindowEvent& e, WindowEvents& out) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseHeldPointer(out);
            out.focusLost = true;
            out.hasFocus = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focusGained = true;
            out.hasFocus = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The new size is already in use here: SdlWindow::PollEvents updates the geometry
            // before handing this event over.
            out.resized = true;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            out.quit = true;
            break;
        default:
            break;
    }
}

void SdlEventTranslator::OnKey(const SDL_KeyboardEvent& e, WindowEvents& out) {
    // A held key counts as one press.
    if (e.repeat) return;
    bool back = e.keysym.scancode == SDL_SCANCODE_ESCAPE || e.keysym.scancode == SDL_SCANCODE_AC_BACK ||
                e.keysym.sym == SDLK_AC_BACK;
    if (back) ++out.backPresses;
    if (e.keysym.scancode == SDL_SCANCODE_SPACE) ++out.pausePresses;
    if (e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER) ++out.confirmPresses;
}

// A press must not stay held while the window cannot see its release.
void SdlEventTranslator::ReleaseHeldPointer(WindowEvents& out) {
    // Must run before the flags are reset, since they choose the id: the primary finger's, or the
    // mouse's 0.
    if (out.pointerHeld) Emit(Kind::UP, out.pointerPosition, fingerPrimaryDown ? primaryFinger : 0, true, out);
    // Extras end at the primary pointer's last position because their own is not stored. Their
    // real UP events, if they come later, are dropped by TrackExtra.
    for (std::int64_t id : extraFingers) out.pointer.push_back({Kind::UP, out.pointerPosition, id, false});
    extraFingers.clear();
    mouseHeld = false;
    fingerPrimaryDown = false;
}

}  // namespace engine
