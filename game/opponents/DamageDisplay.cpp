#include "game/opponents/DamageDisplay.h"

#include <algorithm>

#include <cstdint>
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

namespace {
// The bars waiting out their fill and hold, each with what runs as it hides. Kept here rather than in
// the tweens' completions, so that a completion holds only the fill (the tween's target, so alive
// whenever it completes) and a slot number: small enough to be kept without an allocation.
struct BarHold {
    engine::Ref<engine::UiImage> fill;
    std::function<void()> whenHidden;
    float ratio = 0.0f;
};

// More bars than a stage shows at once; more still works, the list grows.
constexpr std::size_t RESERVED_HOLDS = 64;

std::vector<BarHold>& Holds() {
    static std::vector<BarHold> holds(RESERVED_HOLDS);
    return holds;
}

// The slot of `fill` when it has one (a hit while its bar still shows), else a free one.
std::uint32_t HoldFor(const engine::UiImage* fill) {
    std::vector<BarHold>& holds = Holds();
    std::size_t free = holds.size();
    for (std::size_t i = 0; i < holds.size(); ++i) {
        const engine::UiImage* held = holds[i].fill.Get();
        if (held == fill) return static_cast<std::uint32_t>(i);
        if (!held && free == holds.size()) free = i;
    }
    if (free == holds.size()) holds.emplace_back();
    return static_cast<std::uint32_t>(free);
}

void Hide(engine::UiImage* fill, std::uint32_t slot) {
    BarHold& hold = Holds()[slot];
    if (hold.fill.Get() != fill) return;  // the slot has gone to another bar
    std::function<void()> done = std::move(hold.whenHidden);
    hold.whenHidden = nullptr;
    hold.fill.Reset();
    if (engine::Object* bar = fill->GetObject().Parent()) bar->SetActive(false);
    if (done) done();
}
}  // namespace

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
    const std::uint32_t slot = HoldFor(fill);
    BarHold& hold = Holds()[slot];
    hold.fill.Reset(fill);
    hold.whenHidden = std::move(whenHidden);
    hold.ratio = ratio;
    engine::UiTweens::Fill(fill, ratio, Tuning::Current().healthBarFillSeconds).OnComplete([fill, slot] {
        engine::UiTweens::Fill(fill, Holds()[slot].ratio, Tuning::Current().healthBarHoldSeconds)
            .OnComplete([fill, slot] { Hide(fill, slot); });
    });
}

}  // namespace game
