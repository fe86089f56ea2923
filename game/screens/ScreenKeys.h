#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class Scene;
}  // namespace engine

namespace game {

// On a screen or a dialog: the buttons a desktop keyboard presses there. Enter presses the screen's
// main button, Space its pause button; the first of a list that a tap could reach right now (shown,
// interactable and on top where it stands) is the one pressed, so a list can name one button per
// tab. The screen drawn on top answers the key: a dialog over a screen covers the screen's keys as
// it covers its buttons. Nothing on screen names the keys.
class ScreenKeys : public engine::Behaviour {
    SALVO_COMPONENT(ScreenKeys)
public:
    enum class Key { MAIN, PAUSE };

    ScreenKeys() = default;

    // What Enter presses (play, continue, retry, confirm...).
    std::vector<engine::Ref<engine::Button>> mainButton;
    // What Space presses (pause in battle, resume in the pause dialog).
    std::vector<engine::Ref<engine::Button>> pauseButton;

    SALVO_FIELDS(ScreenKeys, SALVO_FIELD(mainButton), SALVO_FIELD(pauseButton))

    // Presses `key` on the top-most shown screen with keys, as a tap on the button would; the
    // button pressed, or none (no screen with keys, or its button cannot be reached now).
    static engine::Button* Press(engine::Scene& scene, Key key);

private:
    engine::Button* Reachable(Key key) const;
};

}  // namespace game
