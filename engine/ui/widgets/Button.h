#pragma once
#include "engine/ui/UiEvent.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {

// A button: runs its click listeners when the pointer is released over the same button it was
// pressed on, while the button is interactable.
//
//     home->onClick.AddListener([this] { Home(); });
class Button : public Selectable {
    SALVO_COMPONENT(Button)
public:
    Button() {
        pressedScale = 0.95f;
        refusedShake = REFUSED_SHAKE;
    }

    UiEvent<> onClick;

    SALVO_DERIVED_FIELDS(Button, Selectable)

    // The listeners, as a tap would run them: nothing while not interactable.
    void Click();

    void OnPointerClick(const UiPointerEvent& event) override;
};

}  // namespace engine
