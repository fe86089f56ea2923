#include "engine/input/Input.h"

namespace engine {

void Input::BeginFrame() {
    pressed = false;
    released = false;
    back = false;
    for (const InputEvent& e : pending) {
        switch (e.kind) {
            case InputEventKind::DOWN:
                pressed = true;
                held = true;
                position = e.position;
                break;
            case InputEventKind::MOVE:
                position = e.position;
                break;
            case InputEventKind::UP:
                released = true;
                held = false;
                position = e.position;
                break;
            case InputEventKind::BACK:
                back = true;
                break;
        }
    }
    pending.clear();
}

}  // namespace engine
