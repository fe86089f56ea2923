#include "game/screens/NoticeCard.h"

namespace game {

void NoticeCard::Show(const std::string& text, const glm::vec4& colour) {
    if (message) message->SetText(text);
    if (strip) strip->SetColor(colour);
}

void NoticeCard::OnDismiss(std::function<void()> action) {
    if (!dismiss) return;
    dismiss->onClick.AddListener([action = std::move(action)] { action(); });
}

}  // namespace game
