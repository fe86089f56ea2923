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
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"
#include "game/screens/ScreenActions.h"
#include "game/screens/UIChoice.h"

namespace game {

// The settings dialog over the main menu: sound-effect, music and vibration switches saved in the
// record, the options (haptic strength, graphics quality, colours, hand, battery saver, reduced
// motion, timing assist) on pages the arrows turn, and an accept button that closes it. Its set-up at
// start-up applies the saved settings by setting the switches, so a saved "off" runs the same handler
// a press would (silently: the dialog is hidden).
class UISettings : public engine::Behaviour, public ScreenActions {
    SALVO_COMPONENT(UISettings)
public:
    static constexpr int SOUND = 0;
    static constexpr int VIBRATE = 1;
    static constexpr int MUSIC = 2;
    static constexpr int LEFT_HANDED = 3;
    static constexpr int BATTERY_SAVER = 4;
    static constexpr int REDUCED_MOTION = 5;
    static constexpr int TIMING_ASSIST = 6;
    static constexpr int FULL_FRAME_RATE = 60;
    static constexpr int BATTERY_FRAME_RATE = 30;
    // Haptics row: off, light (the lengths as asked), strong (twice as long).
    static constexpr int HAPTICS_OFF = 0;
    static constexpr const char* NO_VIBRATION_REASON = "This browser cannot vibrate";
    static constexpr float HANDLE_ON_X = 22.6f;
    static constexpr float HANDLE_OFF_X = -22.6f;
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
    // Entry 0 sound effects, 1 vibration, 2 music, 3 left hand, 4 battery saver, 5 reduced motion,
    // 6 timing assist.
    std::vector<ToggleData> toggleData;
    engine::Ref<UIChoice> haptics;  // off / light / strong
    engine::Ref<UIChoice> quality;  // auto / sharp / battery (the record's RenderQuality)
    engine::Ref<UIChoice> palette;  // standard / red-green safe
    // The pages the arrows turn through, in order; the first shows when the dialog opens.
    std::vector<engine::Ref<engine::Object>> pages;
    engine::Ref<engine::Button> previousPage;
    engine::Ref<engine::Button> nextPage;
    engine::Ref<engine::Text> pageNumber;

    SALVO_FIELDS(UISettings, SALVO_FIELD(anim), SALVO_FIELD(accept), SALVO_FIELD(toggleData), SALVO_FIELD(haptics),
                 SALVO_FIELD(quality), SALVO_FIELD(palette), SALVO_FIELD(pages), SALVO_FIELD(previousPage),
                 SALVO_FIELD(nextPage), SALVO_FIELD(pageNumber))

    void Awake() override;
    void OnEnable() override;
    // Wires the controls and sets the switches from the saved record. Called once by the start-up.
    void Init();
    // Closes the dialog (also the back key in SETTINGS).
    void Accept();
    // The back key: as Accept.
    void Back() override { Accept(); }
    // Hides the dialog; for the end of its closing animation.
    void DisableUI();
    void Sound(bool active);
    void Vibrate(bool active);
    void Music(bool active);
    void LeftHanded(bool active);
    void BatterySaver(bool active);
    void ReducedMotion(bool active);
    void TimingAssist(bool active);
    // The haptics row: 0 switches vibration off, 1 and 2 on at that strength.
    void ChooseHaptics(int index);
    void ChooseQuality(int index);
    void ChoosePalette(int index);
    // Shows page `index` (wrapping round) and hides the others.
    void ShowPage(int index);
    int CurrentPage() const { return page; }

    // The switch's toggle, or none when the entry or its toggle is missing.
    engine::Toggle* SwitchToggle(int index) const;

private:
    // Press feedback while the dialog shows; the handle slide and the fades.
    void AnimateSwitch(int index, bool active);
    void WireSwitches();
    void WireChoices();
    void ApplySaved();
    void TurnPage(int step);
    bool wired = false;
    bool quiet = false;  // a switch set by another control of the dialog, which gave the feedback
    int page = 0;
};

}  // namespace game
