#pragma once
#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Button.h"

namespace game {

// One notice on screen (template Prefabs/UI/Notice): its text, a strip in the colour of how much it
// matters, and a tap anywhere on it to put it away. The card is as tall as its text needs, between
// `minHeight` and `maxHeight`; a text too long for the tallest card is set smaller, down to
// `minFontSize`, and what still does not fit is cut at a word and ends in "…".
class NoticeCard : public engine::Behaviour {
    SALVO_COMPONENT(NoticeCard)
public:
    NoticeCard() = default;

    engine::Ref<engine::Text> message;
    engine::Ref<engine::UiImage> strip;
    engine::Ref<engine::Button> dismiss;
    float minHeight = 150.0f;
    float maxHeight = 420.0f;
    // Room above and below the laid-out text, in all, beyond what the text's own rectangle leaves.
    float textMargin = 24.0f;
    float minFontSize = 30.0f;

    SALVO_FIELDS(NoticeCard, SALVO_FIELD(message), SALVO_FIELD(strip), SALVO_FIELD(dismiss), SALVO_FIELD(minHeight),
                 SALVO_FIELD(maxHeight), SALVO_FIELD(textMargin), SALVO_FIELD(minFontSize))

    void Awake() override;
    // Fits the card to a text shown before its font was ready.
    void Update() override;

    void Show(const std::string& text, const glm::vec4& colour);
    // The card's height in canvas units, once fitted to its text.
    float Height() const;
    // Called once, on the tap that puts the card away.
    void OnDismiss(std::function<void()> action);

private:
    void Fit();
    float NeededHeight();

    std::string shownText;
    float templateFontSize = 0.0f;
    bool fitPending = false;
};

}  // namespace game
