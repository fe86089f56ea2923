/*
 * Recolours an image or text, and swaps its sprite or words, when the look revision changes. Awake
 * has to read the template's colours before Follow first tints, because Follow puts those back for
 * the standard palette.
 */
#include "game/screens/PaletteLook.h"

#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

void PaletteLook::Awake() {
    if (const auto* graphic = GetComponent<engine::UiGraphic>())
        standardColor = graphic->Color();
    else
        DevLog::LogWarning("PaletteLook on '" + GetObject().name + "' has no image or text to colour");
    if (const auto* text = GetComponent<engine::Text>()) standardOutlineColor = text->effectColor;
}

void PaletteLook::OnEnable() { Follow(); }

void PaletteLook::Update() { Follow(); }

void PaletteLook::Follow() {
    GameManager* game = GameManager::Instance();
    auto* graphic = GetComponent<engine::UiGraphic>();
    if (!game || !graphic || game->LookRevision() == seenRevision) return;
    seenRevision = game->LookRevision();
    const bool safe = game->Palette() == UserData::PALETTE_RED_GREEN;
    const std::size_t index = safe ? 1 : 0;
    if (auto* image = GetComponent<engine::UiImage>()) {
        // A filled assisted list replaces the plain one as a whole; an entry missing from it does
        // not fall back to `sprites`.
        const std::vector<std::string>& names =
            game->TimingAssist() && !assistedSprites.empty() ? assistedSprites : sprites;
        // A list too short or an empty name leaves the sprite that is set now, so a sprite that is
        // to change back needs both entries.
        if (index < names.size() && !names[index].empty()) image->spriteName = names[index];
    }
    if (auto* text = GetComponent<engine::Text>()) {
        if (index < texts.size() && !texts[index].empty()) text->SetText(texts[index]);
        if (tintSafeOutline) text->effectColor = safe ? safeOutlineColor : standardOutlineColor;
    }
    if (tintSafe) graphic->SetColor(safe ? safeColor : standardColor);
}

}  // namespace game
