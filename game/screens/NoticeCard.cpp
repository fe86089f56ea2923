#include "game/screens/NoticeCard.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace game {
namespace {

// Each smaller size tried for a text too long for the tallest card.
constexpr float FONT_STEP = 0.9f;
constexpr const char* ELLIPSIS = "\xE2\x80\xA6";

}  // namespace

void NoticeCard::Awake() {
    if (message) templateFontSize = message->fontSize;
}

void NoticeCard::Update() {
    if (fitPending) Fit();
}

void NoticeCard::Show(const std::string& text, const glm::vec4& colour) {
    shownText = text;
    if (message) message->SetText(text);
    if (strip) strip->SetColor(colour);
    Fit();
}

float NoticeCard::Height() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect ? rect->sizeDelta.y : 0.0f;
}

float NoticeCard::NeededHeight() {
    const auto* textRect = message->GetObject().GetComponent<engine::RectTransform>();
    // The text's rectangle is the card's less a fixed inset, so the card needs that inset more.
    const float inset = textRect ? -textRect->sizeDelta.y : 0.0f;
    return message->PreferredSize().y + inset + textMargin;
}

void NoticeCard::Fit() {
    auto* rect = GetComponent<engine::RectTransform>();
    fitPending = message && !message->font;
    if (!message || !rect || fitPending) return;
    if (templateFontSize <= 0.0f) templateFontSize = message->fontSize;
    message->fontSize = templateFontSize;
    message->SetText(shownText);
    float needed = NeededHeight();
    while (needed > maxHeight && message->fontSize > minFontSize) {
        message->fontSize = std::max(minFontSize, message->fontSize * FONT_STEP);
        needed = NeededHeight();
    }
    // Still too long at the smallest size: whole words go from the end until the rest fits.
    std::string kept = shownText;
    while (needed > maxHeight) {
        const std::size_t cut = kept.find_last_of(' ');
        std::size_t end = cut == std::string::npos ? kept.size() / 2 : cut;
        while (end > 0 && (static_cast<unsigned char>(kept[end]) & 0xC0) == 0x80) --end;  // not inside a letter
        kept.resize(end);
        message->SetText(kept + ELLIPSIS);
        needed = NeededHeight();
        if (kept.empty()) break;
    }
    rect->SetSizeDelta({rect->sizeDelta.x, std::clamp(needed, minHeight, maxHeight)});
}

void NoticeCard::OnDismiss(std::function<void()> action) {
    if (!dismiss) return;
    dismiss->onClick.AddListener([action = std::move(action)] { action(); });
}

}  // namespace game
