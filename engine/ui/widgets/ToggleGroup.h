#pragma once
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/UiTransient.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on, and (unless allowSwitchOff) exactly one: when a toggle
// turns on the others turn off, and if none is on when the group starts, its first toggle is turned
// on. Toggles join the group while they are enabled.
class ToggleGroup : public Behaviour {
    SALVO_COMPONENT(ToggleGroup)
public:
    ToggleGroup() = default;

    bool allowSwitchOff = false;

    SALVO_FIELDS(ToggleGroup, SALVO_FIELD(allowSwitchOff))

    const std::vector<Toggle*>& Toggles() const { return *toggles; }
    bool AnyTogglesOn() const;
    // The first toggle that is on, or none.
    Toggle* ActiveToggle() const;
    // Turns every toggle off, even when switching off is not allowed (a reset before choosing again).
    void SetAllTogglesOff(bool notify = true);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();

    void Start() override;

private:
    friend class Toggle;
    void Add(Toggle* toggle);
    void Remove(Toggle* toggle);
    // `toggle` has just turned on: the others turn off.
    void TurnOthersOff(Toggle* toggle, bool notify);
    bool IsOnlyOneOn(const Toggle* toggle) const;

    UiTransient<std::vector<Toggle*>> toggles;
};

}  // namespace engine
