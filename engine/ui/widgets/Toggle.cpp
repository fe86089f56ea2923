#include "engine/ui/widgets/Toggle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace engine {

void Toggle::SetGroup(ToggleGroup* newGroup) {
    LeaveGroup();
    group.Reset(newGroup);
    if (IsActiveAndEnabled()) JoinGroup();
}

void Toggle::OnPointerClick(const UiPointerEvent&) {
    if (!IsInteractable()) return;
    const bool was = isOn;
    SetIsOn(!isOn);
    onClick.Invoke(isOn != was);
}

void Toggle::OnEnable() {
    JoinGroup();
    EnableGraphic();
}

// Code that builds a toggle sets its graphic after adding it: shown again before the first frame.
// The animator snaps, so a screen does not open with its switches sliding into place.
void Toggle::Start() {
    EnableGraphic();
    ShowAnimatorState(true);
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    LeaveGroup();
}

bool Toggle::InLiveGroup() const { return *joined && (*joined)->IsActiveAndEnabled(); }

void Toggle::Set(bool value, bool notify) {
    if (isOn == value) return;
    if (!value && InLiveGroup() && !(*joined)->allowSwitchOff && (*joined)->IsOnlyOneOn(this)) return;
    isOn = value;
    ShowGraphic();
    // The others go off first, so listeners of this one see the group in its final state.
    if (isOn && InLiveGroup()) (*joined)->TurnOthersOff(this, notify);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    EnableGraphic();
    ShowAnimatorState(false);
}

void Toggle::EnableGraphic() {
    if (graphic) graphic->SetEnabled(isOn);
}

void Toggle::ShowAnimatorState(bool snap) {
    const std::string& state = isOn ? onState : offState;
    if (!animator || state.empty()) return;
    if (!animator->HasState(state)) {
        if (std::find(warnedStates->begin(), warnedStates->end(), state) != warnedStates->end()) return;
        warnedStates->push_back(state);
        Log::Warning("toggle '" + (ObjectPtr() ? GetObject().name : std::string("?")) +
                     "': its animator has no state '" + state + "'");
        return;
    }
    if (snap)
        animator->JumpToEnd(state);
    else
        animator->Play(state);
}

void Toggle::JoinGroup() {
    if (!group || *joined == group) return;
    LeaveGroup();
    joined->Reset(group.Get());
    group->Add(this);
    if (isOn && InLiveGroup()) group->TurnOthersOff(this, true);
}

void Toggle::LeaveGroup() {
    if (*joined) (*joined)->Remove(this);
    joined->Reset();
}

}  // namespace engine
