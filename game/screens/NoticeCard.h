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
// matters, and a tap anywhere on it to put it away.
class NoticeCard : public engine::Behaviour {
    SALVO_COMPONENT(NoticeCard)
public:
    NoticeCard() = default;

    engine::Ref<engine::Text> message;
    engine::Ref<engine::UiImage> strip;
    engine::Ref<engine::Button> dismiss;

    SALVO_FIELDS(NoticeCard, SALVO_FIELD(message), SALVO_FIELD(strip), SALVO_FIELD(dismiss))

    void Show(const std::string& text, const glm::vec4& colour);
    // Called once, on the tap that puts the card away.
    void OnDismiss(std::function<void()> action);
};

}  // namespace game
