#pragma once
#include <string>
#include <vector>

#include "engine/ui/Animator.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch. A click flips it; its change listeners run only when its state really changes,
// with the new state. Its graphic (a check mark) is enabled while it is on.
// In a group that does not allow switching off, the one toggle that is on cannot be turned off,
// by a click or by SetIsOn(false); turning another on turns it off.
// With an animator, every change of state (click, SetIsOn, SetIsOnWithoutNotify, its group) plays
// onState or offState on it, so a template can slide a switch's handle; at start it shows the end
// of the current state at once. An empty name plays nothing.
class Toggle : public Selectable {
    SALVO_COMPONENT(Toggle)
public:
    Toggle() { refusedShake = REFUSED_SHAKE; }

    bool isOn = false;
    Ref<UiGraphic> graphic;
    Ref<ToggleGroup> group;
    Ref<Animator> animator;
    std::string onState;
    std::string offState;
    UiEvent<bool> onValueChanged;
    // Every click of an interactable toggle, after its change if any, with whether it changed: also
    // the one that changes nothing (the toggle on in a group that does not allow switching off), so
    // a screen can answer every press.
    UiEvent<bool> onClick;

    SALVO_DERIVED_FIELDS(Toggle, Selectable, SALVO_FIELD(isOn), SALVO_FIELD(graphic), SALVO_FIELD(group),
                         SALVO_FIELD(animator), SALVO_FIELD(onState), SALVO_FIELD(offState))

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(const UiPointerEvent& event) override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    // Shows a new state: the graphic, and the animator's state played.
    void ShowGraphic();
    void EnableGraphic();
    // `snap`: jump to the state's end instead of playing it.
    void ShowAnimatorState(bool snap);
    void JoinGroup();
    void LeaveGroup();
    bool InLiveGroup() const;

    UiTransient<Ref<ToggleGroup>> joined;
    // Missing states already warned about, so a switch flipped again and again warns once.
    UiTransient<std::vector<std::string>> warnedStates;
};

}  // namespace engine
