/*
 * Keeps a stack of cards in step with the engine's notices by comparing the list's version with
 * the last one seen. A new version runs a full pass: trim to the newest, drop cards whose notice
 * is gone, make or refill the rest, then place them from the top down. While the version stays the
 * same only the heights are compared, and the stack moves when one differs. Both paths share the
 * vector of shown cards, which must stay in stacking order.
 */
#include "game/screens/UINotice.h"

#include <algorithm>

#include "engine/data/Prefab.h"
#include "engine/data/Services.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiTweens.h"
#include "game/core/DevLog.h"
#include "game/screens/NoticeCard.h"

namespace game {

void UINotice::Start() {
    cardTemplate = engine::Prefab::Load(engine::Services::Resources(), card);
    if (!cardTemplate) DevLog::LogWarning("notice card '" + card + "' cannot load; notices are only logged");
}

void UINotice::Update() {
    const std::uint64_t version = engine::Notices::Of(Context()).Version();
    if (!cardTemplate) return;
    if (version == seenVersion) {
        Restack();
        return;
    }
    seenVersion = version;
    Refresh();
}

float UINotice::HeightOf(const Shown& entry) { return entry.card ? entry.card->Height() : 0.0f; }

// Sums the offsets again from the top: with a gap of 20, heights of 80 and 100 put the next cards
// 100 and 220 below the first. Place stores the new heights, so the following update finds no
// difference.
void UINotice::Restack() {
    if (std::none_of(shown.begin(), shown.end(), [](const Shown& s) { return s.height != HeightOf(s); })) return;
    float below = 0.0f;
    for (Shown& entry : shown) {
        Place(entry, below, false);
        below += entry.height + gap;
    }
}

void UINotice::Refresh() {
    std::vector<engine::Notice> notices = engine::Notices::Of(Context()).Snapshot();
    // A negative maxShown counts as no room, which removes every card. With 5 notices and room for
    // 3, the first 2 are erased.
    const size_t room = static_cast<size_t>(std::max(0, maxShown));
    // The newest matter most: older ones wait until a shown one goes.
    if (notices.size() > room) notices.erase(notices.begin(), notices.end() - static_cast<std::ptrdiff_t>(room));
    RemoveGone(notices);
    float below = 0.0f;
    for (size_t i = 0; i < notices.size(); ++i) {
        const engine::Notice& notice = notices[i];
        auto found = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) { return s.key == notice.key; });
        const bool fresh = found == shown.end();
        Shown* entry = fresh ? Make(notice) : &*found;
        if (!entry) continue;
        if (entry->serial != notice.serial && entry->card) entry->card->Show(notice.text, ColourOf(notice.kind));
        entry->serial = notice.serial;
        Place(*entry, below, fresh);
        below += entry->height + gap;
    }
    // Kept in the order shown, so the next refresh finds each at its index.
    std::stable_sort(shown.begin(), shown.end(), [&](const Shown& a, const Shown& b) {
        // RemoveGone has left only keys that are in notices, so both lookups find a position.
        // Restack needs this order, since it sums heights as it walks.
        auto at = [&](const std::string& key) {
            return std::find_if(notices.begin(), notices.end(), [&](const engine::Notice& n) { return n.key == key; });
        };
        return at(a.key) < at(b.key);
    });
}

void UINotice::RemoveGone(const std::vector<engine::Notice>& notices) {
    std::erase_if(shown, [&](Shown& entry) {
        // An entry whose object is already gone is dropped too, so Refresh makes a new card if its
        // notice is still current.
        bool kept = entry.object && std::any_of(notices.begin(), notices.end(),
                                                [&](const engine::Notice& n) { return n.key == entry.key; });
        if (!kept && entry.object) GetObject().GetScene().Destroy(entry.object.Get());
        return !kept;
    });
}

UINotice::Shown* UINotice::Make(const engine::Notice& notice) {
    engine::Object* object = engine::Prefab::Instantiate(*cardTemplate, &GetObject());
    NoticeCard* noticeCard = object ? object->GetComponent<NoticeCard>() : nullptr;
    if (!noticeCard) {
        if (object) GetObject().GetScene().Destroy(object);
        if (!warned) DevLog::LogWarning("notice card '" + card + "' has no NoticeCard; notices are only logged");
        warned = true;
        return nullptr;
    }
    // Read before Place moves the card, while it still has the template's own position.
    if (auto* rect = object->GetComponent<engine::RectTransform>()) firstPlace = rect->anchoredPosition;
    engine::EngineContext* context = &Context();
    // The key is copied because notice belongs to a list local to Refresh. A tap only clears the
    // notice; the card goes in a later Refresh.
    noticeCard->OnDismiss([context, key = notice.key] { engine::Notices::Of(*context).Clear(key); });
    if (auto* group = object->GetComponent<engine::UiGroup>()) {
        group->SetAlpha(0.0f);
        engine::UiTweens::Alpha(group, 1.0f, fadeSeconds).SetUnscaled();
    }
    // Serial 0 makes Refresh fill in the text of a notice with any other serial. The returned
    // pointer holds only until shown next changes size.
    shown.push_back({notice.key, 0, engine::Ref<engine::Object>(object), engine::Ref<NoticeCard>(noticeCard), {}});
    return &shown.back();
}

void UINotice::Place(Shown& entry, float below, bool fresh) {
    entry.height = HeightOf(entry);
    auto* rect = entry.object ? entry.object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    const glm::vec2 place = firstPlace - glm::vec2(0.0f, below);
    entry.move.Kill();
    if (fresh) {
        rect->SetAnchoredPosition(place);
        return;
    }
    entry.move = engine::UiTweens::AnchorMove(rect, place, fadeSeconds).SetUnscaled();
}

glm::vec4 UINotice::ColourOf(engine::NoticeKind kind) const {
    switch (kind) {
        case engine::NoticeKind::NOTICE_INFO:
            return infoColor;
        case engine::NoticeKind::NOTICE_WARNING:
            return warningColor;
        case engine::NoticeKind::NOTICE_ERROR:
            return errorColor;
    }
    return infoColor;
}

}  // namespace game
