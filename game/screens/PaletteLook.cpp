#include "game/screens/PaletteLook.h"

#include "engine/ui/UiImage.h"
#include "game/core/DevLog.h"
#include "game/core/GameManager.h"

namespace game {

void PaletteLook::Awake() {
    if (const auto* image = GetComponent<engine::UiImage>())
        standardColor = image->Color();
    else
        DevLog::LogWarning("PaletteLook on '" + GetObject().name + "' has no image to colour");
}

void PaletteLook::OnEnable() { Follow(); }

void PaletteLook::Update() { Follow(); }

void PaletteLook::Follow() {
    GameManager* game = GameManager::Instance();
    auto* image = GetComponent<engine::UiImage>();
    if (!game || !image || game->LookRevision() == seenRevision) return;
    seenRevision = game->LookRevision();
    const bool safe = game->Palette() == UserData::PALETTE_RED_GREEN;
    const std::vector<std::string>& names =
        game->TimingAssist() && !assistedSprites.empty() ? assistedSprites : sprites;
    const std::size_t index = safe ? 1 : 0;
    if (index < names.size() && !names[index].empty()) image->spriteName = names[index];
    if (tintSafe) image->SetColor(safe ? safeColor : standardColor);
}

}  // namespace game
