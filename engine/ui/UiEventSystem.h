#pragma once
#include <glm/vec2.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {

class Input;
class UiSystem;

// Routes the primary pointer to widgets, once per frame in the engine's UI_EVENTS phase (after the
// input snapshot, before any update). Every press and release of the frame is routed in the order
// it came (Input::PointerEvents), so two quick taps within one frame are two clicks.
//
// A press goes to the top-most raycast target under the pointer (the last one drawn) and from it to
// the nearest active, enabled selectable on its object or above it; a target with no selectable
// above it (an input blocker) swallows the press. A selectable that is not interactable takes no
// press. While held the pressed selectable gets drags and knows whether the pointer is still over
// it; on release it is let go and, if the pointer is over it again and it is still interactable, it
// is clicked. A widget deactivated while held is let go without a click. Nothing here changes what
// game code reads from Input.
class UiEventSystem {
public:
    void Process(UiSystem& system, const Input& input);

    // The selectable held by the pointer, if any.
    Selectable* Pressed() const { return pressed.Get(); }
    // Whether a press of this frame landed on a raycast target (a widget or a blocker).
    bool PressWasOverUi() const { return pressOverUi; }
    // Whether the pointer's latest press landed on a raycast target: true from that press until the
    // next one, so game code reading the press, the drag and the release of it sees the same answer.
    bool PointerOnUi() const { return pointerOnUi; }
    // Lets go of the held selectable without a click.
    void Cancel();

private:
    void Press(UiSystem& system, glm::vec2 position);
    void Hold(UiSystem& system, glm::vec2 position);
    void Release(UiSystem& system, glm::vec2 position);

    Ref<Selectable> pressed;
    bool pressOverUi = false;
    bool pointerOnUi = false;
};

}  // namespace engine
