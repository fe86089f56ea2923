#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace game {

// On an image or a text that speaks in colour (the timing gauge, a health bar's fill, the hint that
// names the perfect zone's colour): it follows the player's palette, and the gauge also the timing
// assist. `sprites` names an image's sprite per palette (standard, red-green safe) and
// `assistedSprites` the same with the timing assist on; `texts` a text's words per palette; left
// empty, they stay. `safeColor` tints the image or text in the red-green safe palette when
// `tintSafe` is set, and `safeOutlineColor` a text's outline when `tintSafeOutline` is (a dark green
// outline would still speak of green); the standard palette keeps the template's colours.
class PaletteLook : public engine::Behaviour {
    SALVO_COMPONENT(PaletteLook)
public:
    PaletteLook() = default;

    std::vector<std::string> sprites;
    std::vector<std::string> assistedSprites;
    std::vector<std::string> texts;
    bool tintSafe = false;
    glm::vec4 safeColor{1.0f};
    bool tintSafeOutline = false;
    glm::vec4 safeOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};

    SALVO_FIELDS(PaletteLook, SALVO_FIELD(sprites), SALVO_FIELD(assistedSprites), SALVO_FIELD(texts),
                 SALVO_FIELD(tintSafe), SALVO_FIELD_COLOR(safeColor), SALVO_FIELD(tintSafeOutline),
                 SALVO_FIELD_COLOR(safeOutlineColor))

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Follow();
    glm::vec4 standardColor{1.0f};
    glm::vec4 standardOutlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    int seenRevision = -1;
};

}  // namespace game
