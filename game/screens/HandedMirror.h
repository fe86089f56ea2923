#pragma once
#include <glm/vec2.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace game {

// On a one-sided control of the HUD (the home and pause corner, the reload indicator): with the
// left-handed layout it stands mirrored across its parent's middle (anchors, pivot and offset
// flipped left for right), otherwise where its template put it. It follows the setting whenever it
// changes, also while shown.
class HandedMirror : public engine::Behaviour {
    SALVO_COMPONENT(HandedMirror)
public:
    HandedMirror() = default;

    SALVO_FIELDS(HandedMirror)

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    bool Mirrored() const { return mirrored; }

private:
    void Follow();
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f};
    bool mirrored = false;
    int seenRevision = -1;
};

}  // namespace game
