#pragma once
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"

namespace game {

// What a replay shows over the battle (Prefabs/UI/ReplayOverlay, on a canvas of its own): the
// "REPLAY" banner, the speed and back controls, and a soft ring where the player's finger was. Nothing
// of it takes the pointer: the replayed touches reach the battle as they did, and the player's own
// touches are matched against the controls by the theater (HitsSpeed, HitsBack).
class ReplayOverlay : public engine::Behaviour {
    SALVO_COMPONENT(ReplayOverlay)
public:
    engine::Ref<engine::RectTransform> speedButton;
    engine::Ref<engine::Text> speedLabel;
    engine::Ref<engine::RectTransform> backButton;
    engine::Ref<engine::UiImage> ring;
    // How long the ring takes to fade once the finger lifts, and its strongest alpha.
    float ringFadeSeconds = 0.35f;
    float ringAlpha = 0.6f;

    SALVO_FIELDS(ReplayOverlay, SALVO_FIELD(speedButton), SALVO_FIELD(speedLabel), SALVO_FIELD(backButton),
                 SALVO_FIELD(ring), SALVO_FIELD(ringFadeSeconds), SALVO_FIELD(ringAlpha))

    void Start() override;
    // The ring follows the replayed pointer while it is down and fades after it lifts.
    void LateUpdate() override;
    // The label offers the other speed: "2x" while playing at 1x, "1x" at 2x.
    void ShowSpeed(int speed);
    bool HitsSpeed(glm::vec2 screenPixels) const { return Hits(speedButton, screenPixels); }
    bool HitsBack(glm::vec2 screenPixels) const { return Hits(backButton, screenPixels); }

private:
    static bool Hits(const engine::Ref<engine::RectTransform>& control, glm::vec2 screenPixels);
    float fade = 0.0f;
};

}  // namespace game
