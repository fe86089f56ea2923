#pragma once
#include <string>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Slider.h"

namespace game {

// The loading screen of start-up: a bar the start-up routine fills in steps, a text that shows the
// percentage or cycles its dots, and a closing animation. Runs on game time.
class UILoading : public engine::Behaviour {
    SALVO_COMPONENT(UILoading)
public:
    static constexpr const char* CLOSE_STATE = "Close";

    UILoading() = default;

    // Taken from the screen object when it starts.
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Text> loading;
    engine::Ref<engine::Slider> loadingBar;
    // Sum of every increment so far.
    float currValue = 0.0f;
    // Percentage text (true) or cycling dots (false).
    bool isPercent = false;

    SALVO_FIELDS(UILoading, SALVO_FIELD(loading), SALVO_FIELD(loadingBar), SALVO_FIELD(isPercent))

    void Start() override;
    // Adds `value` to currValue and moves the bar towards currValue + value over 0.3 s: one step
    // ahead of the sum, so the bar is full already at the last big increment.
    void AddLoadingBar(float value);
    // Plays "Close", then hides the screen 0.67 s later.
    void FadeAnimation();

    // "LOADING..." and the whole percent of a bar value in 0..1.
    static std::string PercentText(float barValue);
    // The dots text for step 0..3 of its cycle.
    static std::string DotsText(int step);

private:
    engine::Routine LoadingTextRoutine();
    engine::Routine FadeRoutine();
    void ShowText(const std::string& text);
};

}  // namespace game
