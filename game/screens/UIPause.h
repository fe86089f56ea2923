#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldRecord.h"
#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/widgets/ToggleGroup.h"

namespace game {

// The pause dialog inside the in-battle display (opened with the time scale at 0): sound, music and
// vibration switches, a resume button that counts 3, 2, 1 in real time before play goes on, and a
// home button that leaves the battle. The sound and vibration switches set the settings dialog's
// switches of the same meaning, so both dialogs apply and save a change the same way.
class UIPause : public engine::Behaviour {
    SALVO_COMPONENT(UIPause)
public:
    static constexpr int SOUND = 0;
    static constexpr int MUSIC = 1;
    static constexpr int VIBRATE = 2;
    static constexpr float HANDLE_ON_X = 22.5f;
    static constexpr float HANDLE_OFF_X = -22.5f;
    static constexpr int PRESS_VIBRATE_MS = 25;
    static constexpr const char* CLOSE_STATE = "Close";

    struct ToggleData {
        std::string name;
        engine::Ref<engine::RectTransform> handle;
        engine::Ref<engine::UiImage> backgroundOn;
        engine::Ref<engine::Toggle> toggle;
        SALVO_RECORD(ToggleData, SALVO_FIELD(name), SALVO_FIELD(handle), SALVO_FIELD(backgroundOn), SALVO_FIELD(toggle))
    };

    UIPause() = default;

    // The dialog's own animator when left empty.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Button> resume;
    engine::Ref<engine::Button> home;
    // Entry 0 sound, entry 1 music, entry 2 vibration.
    std::vector<ToggleData> toggleData;
    engine::Ref<engine::Text> countdown;
    // The countdown while it runs.
    engine::RoutineHandle UnPause;

    SALVO_FIELDS(UIPause, SALVO_FIELD(anim), SALVO_FIELD(resume), SALVO_FIELD(home), SALVO_FIELD(toggleData),
                 SALVO_FIELD(countdown))

    // Wires the controls and sets the switches from the settings and the record. Called once by
    // the start-up, after the settings set-up.
    void Init();
    // Resets the countdown for showing the dialog.
    void EnableUI();
    // Starts the countdown again from its beginning.
    void Resume();
    // The back key: resumes, unless the countdown to resuming already runs.
    void Back();
    // Leaves the battle: time runs again and the stage-reload transition returns to the menu.
    void Home();
    void Sound(bool active);
    void Music(bool active);
    void Vibrate(bool active);

private:
    engine::Routine UnPauseRoutine();
    void ShowDigit(const char* digit);
    void Punch();
    void AnimateSwitch(int index, bool active);
    engine::Toggle* SwitchToggle(int index) const;
    // Sets the switches to the settings in force without applying them again.
    void ShowSettings();
    bool wired = false;
    bool syncing = false;
};

}  // namespace game
