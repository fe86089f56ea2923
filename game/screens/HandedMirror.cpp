/*
 * Stores the template's layout in Awake and rebuilds the rectangle from that copy, plain or
 * flipped, whenever the look revision changes. Working from the copy lets the setting switch back
 * and forth without the flips adding up.
 */
#include "game/screens/HandedMirror.h"

#include "engine/ui/RectTransform.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

void HandedMirror::Awake() {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) {
        DevLog::LogWarning("HandedMirror on '" + GetObject().name + "' has no rectangle to mirror");
        return;
    }
    anchorMin = rect->anchorMin;
    anchorMax = rect->anchorMax;
    pivot = rect->pivot;
    anchoredPosition = rect->anchoredPosition;
}

void HandedMirror::OnEnable() { Follow(); }

void HandedMirror::Update() { Follow(); }

void HandedMirror::Follow() {
    GameManager* game = GameManager::Instance();
    auto* rect = GetComponent<engine::RectTransform>();
    // Update comes here each frame; an unchanged revision ends the call before the rectangle is
    // touched.
    if (!game || !rect || game->LookRevision() == seenRevision) return;
    seenRevision = game->LookRevision();
    mirrored = game->LeftHanded();
    // The two edges swap roles so that min stays below max: anchors 0.0 to 0.25 become 0.75 to
    // 1.0.
    rect->anchorMin = mirrored ? glm::vec2(1.0f - anchorMax.x, anchorMin.y) : anchorMin;
    rect->anchorMax = mirrored ? glm::vec2(1.0f - anchorMin.x, anchorMax.y) : anchorMax;
    rect->pivot = mirrored ? glm::vec2(1.0f - pivot.x, pivot.y) : pivot;
    rect->anchoredPosition = mirrored ? glm::vec2(-anchoredPosition.x, anchoredPosition.y) : anchoredPosition;
}

}  // namespace game
