#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch. A click flips it; its change listeners run only when its state really changes,
// with the new state. Its graphic (a check mark) is enabled while it is on.
// In a group that does not allow switching off, the one toggle that is on cannot be turned off,
// by a click or by SetIsOn(false); turning another on turns it off.
class Toggle : public Selectable {
    SALVO_COMPONENT(Toggle)
public:
    Toggle() = default;

    bool isOn = false;
    Ref<UiGraphic> graphic;
    Ref<ToggleGroup> group;
    UiEvent<bool> onValueChanged;

    SALVO_DERIVED_FIELDS(Toggle, Selectable, SALVO_FIELD(isOn), SALVO_FIELD(graphic), SALVO_FIELD(group))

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
    void ShowGraphic();
    void JoinGroup();
    void LeaveGroup();
    bool InLiveGroup() const;

    UiTransient<Ref<ToggleGroup>> joined;
};

}  // namespace engine
