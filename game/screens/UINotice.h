#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Notices.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Template;
}

namespace game {

class NoticeCard;

// Shows the engine's notices over every screen: one card (template `card`) per notice, newest at the
// bottom of a short stack from the card's own place down, at most `maxShown`, each card as tall as
// its text and `gap` above the next. It lives on a canvas of
// its own sorted above the screens; only the cards take the pointer, and a tap on one puts it away.
// Real time throughout, so the cards also come and go while the battle is paused.
class UINotice : public engine::Behaviour {
    SALVO_COMPONENT(UINotice)
public:
    // The main scene's notices canvas is sorted here, above every screen's.
    static constexpr int CANVAS_SORT_ORDER = 10;

    UINotice() = default;

    std::string card = "Prefabs/UI/Notice";
    int maxShown = 3;
    // From one card's bottom to the next one's top, in canvas units.
    float gap = 20.0f;
    float fadeSeconds = 0.25f;
    glm::vec4 infoColor{0.3f, 0.75f, 0.4f, 1.0f};
    glm::vec4 warningColor{1.0f, 0.6f, 0.1f, 1.0f};
    glm::vec4 errorColor{0.9f, 0.2f, 0.2f, 1.0f};

    SALVO_FIELDS(UINotice, SALVO_FIELD(card), SALVO_FIELD(maxShown), SALVO_FIELD(gap), SALVO_FIELD(fadeSeconds),
                 SALVO_FIELD_COLOR(infoColor), SALVO_FIELD_COLOR(warningColor), SALVO_FIELD_COLOR(errorColor))

    void Start() override;
    void Update() override;

    // How many cards show now (tests).
    int ShownCount() const { return static_cast<int>(shown.size()); }

private:
    struct Shown {
        std::string key;
        std::uint64_t serial = 0;
        engine::Ref<engine::Object> object;
        engine::Ref<NoticeCard> card;
        engine::Tween move;
        float height = 0.0f;  // the card's height when it was last placed
    };
    void Refresh();
    void RemoveGone(const std::vector<engine::Notice>& notices);
    Shown* Make(const engine::Notice& notice);
    void Place(Shown& entry, float below, bool fresh);
    // Places the cards again when one changed its height (a text fitted once its font was ready).
    void Restack();
    glm::vec4 ColourOf(engine::NoticeKind kind) const;
    static float HeightOf(const Shown& entry);

    std::shared_ptr<const engine::Template> cardTemplate;
    std::vector<Shown> shown;
    std::uint64_t seenVersion = 0;
    glm::vec2 firstPlace{0.0f};
    bool warned = false;
};

}  // namespace game
