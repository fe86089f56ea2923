#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Object;
class UiImage;
}  // namespace engine

namespace game {

// How a hostile vessel shows a hit: the impact gate, the damage smokes and the floating health bar.
class DamageDisplay {
public:
    static constexpr float GATE_OPEN = 2.0f;
    // A bar filled less than this share of its length shows no fill a player can see (under a pixel
    // of a phone's floating bar): a vessel left that low is sunk, so what the bar shows and what
    // kills agree.
    static constexpr float EMPTY_SHARE = 0.01f;

    // Whether `hp` of `maxHP` is an empty bar: sunk.
    static bool Sunk(float hp, float maxHP) { return hp <= 0.0f || (maxHP > 0.0f && hp < maxHP * EMPTY_SHARE); }
    // `hp` after a hit of `dmg`: 0 once the bar would read empty.
    static float AfterHit(float hp, float dmg, float maxHP) { return Sunk(hp - dmg, maxHP) ? 0.0f : hp - dmg; }
    // The least hit points that still show on the bar: what a vessel that cannot sink yet keeps.
    static float Sliver(float maxHP) { return maxHP * EMPTY_SHARE; }

    // True (and the gate shut) when `delayExplode` lets this hit play the impact effect.
    static bool PassImpactGate(float& delayExplode);
    // Switches smokes on as hit points fall; never off. The third only when there are three.
    static void UpdateSmokes(const std::vector<engine::Ref<engine::Object>>& smokes, float hp);
    // Shows the bar (the parent of `fill`), runs both fills to `ratio` and hides it again after the
    // hold; `whenHidden` runs as it hides (unless the bar is gone by then).
    static void AnimateBar(engine::UiImage* fill, engine::UiImage* trail, float ratio,
                           std::function<void()> whenHidden);
    static void KillBar(engine::UiImage* fill, engine::UiImage* trail);
};

}  // namespace game
