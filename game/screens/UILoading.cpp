/*
 * Shows start-up progress as a bar and a text, then closes the screen. Start launches the text
 * routine, which loops while the screen is active, so the hiding at the end of FadeRoutine also
 * ends that loop.
 */
#include "game/screens/UILoading.h"

#include <cmath>

#include "engine/ui/UiTweens.h"
#include "game/core/DevLog.h"
#include "game/core/Tuning.h"

namespace game {

void UILoading::Start() {
    anim.Reset(GetObject().GetComponent<engine::Animator>());
    StartRoutine(LoadingTextRoutine());
    if (loadingBar) loadingBar->SetValue(0.0f);
}

void UILoading::AddLoadingBar(float value) {
    currValue += value;
    if (!loadingBar) {
        DevLog::LogWarning("loading screen has no bar; progress " + std::to_string(currValue) + " not shown");
        return;
    }
    // After steps of 0.3 and 0.2 the sum is 0.5 and the bar heads for 0.7.
    engine::UiTweens::Value(loadingBar.Get(), currValue + value, Tuning::Current().loadingBarSeconds);
}

void UILoading::FadeAnimation() { StartRoutine(FadeRoutine()); }

std::string UILoading::PercentText(float barValue) {
    // Rounding down keeps 100% for a full bar: 0.456 shows as 45%.
    return "LOADING..." + std::to_string(static_cast<int>(std::floor(barValue * 100.0f))) + "%";
}

// Step 0 gives no dots and step 3 gives three; step must not be negative, as it becomes a length.
std::string UILoading::DotsText(int step) { return "Loading" + std::string(static_cast<std::size_t>(step % 4), '.'); }

void UILoading::ShowText(const std::string& text) {
    if (loading) loading->SetText(text);
}

engine::Routine UILoading::LoadingTextRoutine() {
    engine::Object& screen = GetObject();
    while (screen.ActiveInHierarchy()) {
        // Read once per pass, so a change waits for the current dot cycle to finish.
        if (isPercent) {
            co_await engine::WaitSeconds{Tuning::Current().loadingPercentRefreshSeconds};
            ShowText(PercentText(loadingBar ? loadingBar->Value() : currValue));
            continue;
        }
        for (int step = 0; step < 4; ++step) {
            ShowText(DotsText(step));
            co_await engine::WaitSeconds{Tuning::Current().loadingDotSeconds};
        }
    }
}

engine::Routine UILoading::FadeRoutine() {
    if (anim)
        anim->Play(CLOSE_STATE);
    else
        DevLog::LogWarning("loading screen has no animator; it closes without its animation");
    co_await engine::WaitSeconds{Tuning::Current().loadingCloseSeconds};
    GetObject().SetActive(false);
}

}  // namespace game
