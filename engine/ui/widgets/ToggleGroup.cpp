/*
 * Keeps the list of joined toggles and holds them to one on at a time. Toggles add and remove
 * themselves and call TurnOthersOff when they turn on. The list is in join order, which decides
 * the one that wins when several start on.
 */
#include "engine/ui/widgets/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/widgets/Toggle.h"

namespace engine {

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* toggle : *toggles)
        if (toggle->isOn) return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Toggle::Set refuses to turn off the only toggle on, so the rule is lifted for the loop and
    // then restored.
    allowSwitchOff = true;
    // Listeners may make toggles join or leave, so the loop walks a copy of the list.
    const std::vector<Toggle*> snapshot = *toggles;
    for (Toggle* toggle : snapshot) toggle->Set(false, notify);
    allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || toggles->empty() || AnyTogglesOn()) return;
    toggles->front()->SetIsOn(true);
}

void ToggleGroup::Start() {
    // More than one on (as a template may set them): the first keeps its state.
    if (Toggle* first = ActiveToggle()) TurnOthersOff(first, true);
    EnsureValidState();
}

void ToggleGroup::Add(Toggle* toggle) {
    if (std::find(toggles->begin(), toggles->end(), toggle) == toggles->end()) toggles->push_back(toggle);
}

void ToggleGroup::Remove(Toggle* toggle) { std::erase(*toggles, toggle); }

void ToggleGroup::TurnOthersOff(Toggle* toggle, bool notify) {
    const std::vector<Toggle*> snapshot = *toggles;
    for (Toggle* other : snapshot)
        if (other != toggle && other->isOn) {
            // Set directly, past the switch-off check in Toggle::Set, so the graphic and listeners
            // are handled here.
            other->isOn = false;
            other->ShowGraphic();
            if (notify) other->onValueChanged.Invoke(false);
        }
}

bool ToggleGroup::IsOnlyOneOn(const Toggle* toggle) const {
    if (!toggle->isOn) return false;
    for (const Toggle* other : *toggles)
        if (other != toggle && other->isOn) return false;
    return true;
}

}  // namespace engine
