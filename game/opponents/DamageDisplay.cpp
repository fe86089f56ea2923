#include "game/opponents/DamageDisplay.h"

#include <algorithm>

#include <iterator>

#include "engine/scene/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiTweens.h"
#include "game/core/Tuning.h"

namespace game {

bool DamageDisplay::PassImpactGate(float& delayExplode) {
    if (delayExplode <= 1.0f) return false;
    delayExplode = 0.0f;
    return true;
}

void DamageDisplay::UpdateSmokes(const std::vector<engine::Ref<engine::Object>>& smokes, float hp) {
    const std::vector<float>& below = Tuning::Current().smokeBelowHP;
    const std::size_t used = smokes.size() >= below.size() ? below.size() : std::min<std::size_t>(2, below.size());
    for (std::size_t i = 0; i < used && i < smokes.size(); ++i)
        if (hp < below[i] && smokes[i]) smokes[i]->SetActive(true);
}

void DamageDisplay::KillBar(engine::UiImage* fill, engine::UiImage* trail) {
    if (fill) engine::Tween::KillTarget(fill);
    if (trail) engine::Tween::KillTarget(trail);
}

void DamageDisplay::AnimateBar(engine::UiImage* fill, engine::UiImage* trail, float ratio,
                               std::function<void()> whenHidden) {
    KillBar(fill, trail);
    if (!fill) {
        // A vessel without a bar still closes its impact gate's cycle.
        if (whenHidden) whenHidden();
        return;
    }
    engine::Object* bar = fill->GetObject().Parent();
    if (bar) bar->SetActive(true);
    if (trail)
        engine::UiTweens::Fill(trail, ratio, Tuning::Current().healthBarFillSeconds)
            .SetDelay(Tuning::Current().healthBarTrailDelay);
    engine::Ref<engine::UiImage> fillRef(fill);
    engine::Ref<engine::Object> barRef(bar);
    engine::UiTweens::Fill(fill, ratio, Tuning::Current().healthBarFillSeconds)
        .OnComplete([fillRef, barRef, ratio, whenHidden]() {
            if (!fillRef) return;
            engine::UiTweens::Fill(fillRef.Get(), ratio, Tuning::Current().healthBarHoldSeconds)
                .OnComplete([barRef, whenHidden]() {
                    if (barRef) barRef->SetActive(false);
                    if (whenHidden) whenHidden();
                });
        });
}

}  // namespace game
