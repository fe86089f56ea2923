/*
 * Turns a page's touches and mouse actions into pointer events appended to a WindowEvents. Touch
 * and Mouse decide whether the input drives the primary pointer, and Emit records it, updating the
 * shared position and held state for the primary alone. The flags for a held finger and a held
 * mouse button are never both set, so one source drives at a time. Conversion uses the size and
 * ratio from the last SetCanvas call.
 */
#include "engine/backend/web/WebPointer.h"

#include <algorithm>

namespace engine {

void WebPointer::SetCanvas(glm::vec2 size, float pixelRatio) {
    cssSize = size;
    ratio = pixelRatio > 0.0f ? pixelRatio : 1.0f;
}

// The y axis is flipped before scaling: on a canvas 600 CSS pixels high at ratio 2, (10, 100)
// becomes (20, 1000).
glm::vec2 WebPointer::ToPixels(glm::vec2 css) const { return {css.x * ratio, (cssSize.y - css.y) * ratio}; }

void WebPointer::Emit(WindowEvents::Pointer::Kind kind, glm::vec2 position, std::int64_t id, bool primary,
                      WindowEvents& out) {
    out.pointer.push_back({kind, position, id, primary});
    if (!primary) return;
    out.pointerPosition = position;
    if (kind == WindowEvents::Pointer::Kind::DOWN) out.pointerHeld = true;
    if (kind == WindowEvents::Pointer::Kind::UP) out.pointerHeld = false;
}

namespace {
WindowEvents::Pointer::Kind Of(WebPointer::Kind kind) {
    switch (kind) {
        case WebPointer::Kind::DOWN:
            return WindowEvents::Pointer::Kind::DOWN;
        case WebPointer::Kind::UP:
            return WindowEvents::Pointer::Kind::UP;
        case WebPointer::Kind::MOVE:
            break;
    }
    return WindowEvents::Pointer::Kind::MOVE;
}
}  // namespace

void WebPointer::Touch(Kind kind, std::int64_t id, glm::vec2 css, WindowEvents& out) {
    // Touch ids count from 0; the mouse is pointer 0, so fingers are shifted past it.
    const std::int64_t pointerId = id + 1;
    // A finger that lands while the primary role is taken stays extra until it lifts, even if the
    // primary goes first; only a new press can claim the role.
    if (kind == Kind::DOWN && !fingerDown && !mouseDown) {
        fingerDown = true;
        finger = pointerId;
    }
    if (fingerDown && pointerId == finger) {
        Emit(Of(kind), ToPixels(css), pointerId, true, out);
        if (kind == Kind::UP) fingerDown = false;
        return;
    }
    auto known = std::find(extra.begin(), extra.end(), pointerId);
    if (kind == Kind::DOWN && known == extra.end()) {
        extra.push_back(pointerId);
    } else if (known == extra.end()) {
        return;  // a finger that was down before the page saw it
    } else if (kind == Kind::UP) {
        extra.erase(known);
    }
    Emit(Of(kind), ToPixels(css), pointerId, false, out);
}

void WebPointer::Mouse(Kind kind, glm::vec2 css, WindowEvents& out) {
    if (fingerDown) return;  // a browser's compatibility mouse events after a touch
    if (kind == Kind::DOWN) {
        // A second button pressed during a hold is dropped, whereas moves pass with nothing held,
        // so hovering still updates the position.
        if (mouseDown) return;
        mouseDown = true;
    } else if (kind == Kind::UP) {
        if (!mouseDown) return;
        mouseDown = false;
    }
    Emit(Of(kind), ToPixels(css), 0, true, out);
}

void WebPointer::ReleaseAll(WindowEvents& out) {
    // Extra fingers' own positions are not stored, so every release is reported at the primary
    // position last written to out.
    if (fingerDown || mouseDown)
        Emit(WindowEvents::Pointer::Kind::UP, out.pointerPosition, fingerDown ? finger : 0, true, out);
    for (std::int64_t id : extra)
        out.pointer.push_back({WindowEvents::Pointer::Kind::UP, out.pointerPosition, id, false});
    extra.clear();
    fingerDown = mouseDown = false;
}

}  // namespace engine
