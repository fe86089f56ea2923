#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldRecord.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace game {

// The settings dialog over the main menu: sound-effect and vibration switches saved in the record,
// and an accept button that closes it. Its set-up at start-up applies the saved settings by setting
// the switches, so a saved "off" runs the same handler a press would (silently: the dialog is hidden).
class UISettings : public engine::Behaviour {
    SALVO_COMPONENT(UISettings)
public:
    static constexpr int SOUND = 0;
    static constexpr int VIBRATE = 1;
    static constexpr float HANDLE_ON_X = 22.6f;
    static constexpr float HANDLE_OFF_X = -22.6f;
    static constexpr float SWITCH_SECONDS = 0.3f;
    static constexpr float CLOSE_SECONDS = 0.5f;
    static constexpr int PRESS_VIBRATE_MS = 25;
    static constexpr const char* CLOSE_STATE = "Close";

    // One switch: a handle sliding along a track, with an "on" background and handle look that fade in.
    struct ToggleData {
        std::string name;
        engine::Ref<engine::UiImage> backgroundOn;
        engine::Ref<engine::UiImage> handleOn;
        engine::Ref<engine::RectTransform> handle;
        engine::Ref<engine::Toggle> toggle;
        SALVO_RECORD(ToggleData, SALVO_FIELD(name), SALVO_FIELD(backgroundOn), SALVO_FIELD(handleOn),
                     SALVO_FIELD(handle), SALVO_FIELD(toggle))
    };

    UISettings() = default;

    // The dialog's own animator when left empty.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Button> accept;
    // Entry 0 sound effects, entry 1 vibration.
    std::vector<ToggleData> toggleData;

    SALVO_FIELDS(UISettings, SALVO_FIELD(anim), SALVO_FIELD(accept), SALVO_FIELD(toggleData))

    void Awake() override;
    // Wires the controls and sets the switches from the saved record. Called once by the start-up.
    void Init();
    // Closes the dialog (also the back key in SETTINGS).
    void Accept();
    // Hides the dialog; for the end of its closing animation.
    void DisableUI();
    void Sound(bool active);
    void Vibrate(bool active);

    // The switch's toggle, or none when the entry or its toggle is missing.
    engine::Toggle* SwitchToggle(int index) const;

private:
    // Press feedback while the dialog shows; the handle slide and the fades.
    void AnimateSwitch(int index, bool active);
    bool wired = false;
};

}  // namespace game
