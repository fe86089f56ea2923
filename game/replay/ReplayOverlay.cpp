/*
 * Moves and fades the touch ring from the engine's input each frame, labels the speed control and
 * tests screen points against the controls.
 */
#include "game/replay/ReplayOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/UiLayout.h"

namespace game {

void ReplayOverlay::Start() {
    if (ring) ring->SetAlpha(0.0f);
    ShowSpeed(1);
}

void ReplayOverlay::LateUpdate() {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || !ring) return;
    const engine::Input& input = engine->GetInput();
    // The release frame still moves the ring, so it fades where the finger lifted.
    if (input.PointerHeld() || input.PointerReleased()) {
        if (auto* rect = ring->GetObject().GetComponent<engine::RectTransform>())
            rect->SetScreenPosition(input.PointerPosition());
    }
    if (input.PointerHeld()) {
        fade = ringFadeSeconds;
    } else {
        fade = std::max(0.0f, fade - engine->GetTime().unscaledDeltaTime);
    }
    // With the defaults, 0.07 seconds after the lift fade is 0.28, the share 0.8 and the alpha
    // 0.48. The test avoids dividing by zero.
    const float share = ringFadeSeconds > 0.0f ? fade / ringFadeSeconds : 0.0f;
    ring->SetAlpha(ringAlpha * share);
}

void ReplayOverlay::ShowSpeed(int speed) {
    if (speedLabel) speedLabel->SetText(speed >= 2 ? "1x" : "2x");
}

// The control's rectangle on the screen: its pivot sits in the middle, its size is in canvas units.
bool ReplayOverlay::Hits(const engine::Ref<engine::RectTransform>& control, glm::vec2 screenPixels) {
    engine::UiResolved resolved;
    if (!control || !control->GetObject().ActiveInHierarchy() ||
        !engine::UiLayout::Resolve(control->GetObject(), resolved))
        return false;
    // Half the size in screen pixels: a width of 200 at scale 1.5 reaches 150 either side, edge
    // included.
    const glm::vec2 half = control->sizeDelta * 0.5f * resolved.scale;
    const glm::vec2 offset = screenPixels - control->ScreenPosition();
    return std::fabs(offset.x) <= half.x && std::fabs(offset.y) <= half.y;
}

}  // namespace game
