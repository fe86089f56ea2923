/*
 * Turns presses on a row of buttons into one chosen index and redraws the row by swapping sprites.
 * Awake wires each segment to Press, which calls Show and then onChosen.
 */
#include "game/screens/UIChoice.h"

#include "game/audio/AudioManager.h"
#include "game/audio/Haptics.h"
#include "game/core/Tuning.h"

namespace game {

void UIChoice::Awake() {
    // The index is captured by value, so each listener keeps its own. An empty segment is skipped
    // but still counts.
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i]) segments[i]->onClick.AddListener([this, i] { Press(static_cast<int>(i)); });
}

void UIChoice::Show(int index) {
    shown = index;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!segments[i]) continue;
        auto* image = segments[i]->GetObject().GetComponent<engine::UiImage>();
        if (image) image->spriteName = static_cast<int>(i) == index ? chosenSprite : otherSprite;
    }
}

void UIChoice::SetAvailable(bool on, const std::string& why) {
    available = on;
    if (group) {
        group->interactable = on;
        group->alpha = on ? 1.0f : Tuning::Current().unavailableChoiceAlpha;
    }
    if (reason) {
        reason->SetText(on ? std::string() : why);
        reason->GetObject().SetActive(!on);
    }
}

void UIChoice::Press(int index) {
    // Press can be called directly, so the inert group alone would not stop it.
    if (!available) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(SFX::ACCEPT);
    Haptics::Vibrate(Haptics::PRESS_MS);
    // The redraw comes first, so a handler that calls Show itself has the last word.
    Show(index);
    if (onChosen) onChosen(index);
}

}  // namespace game
