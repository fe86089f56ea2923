#pragma once
#include <string>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

namespace game {

// Drives the effects showcase scene: starts the named effects through the particle manager every
// `period` seconds, either all at once on a grid, or one at a time at the centre (effect k in the
// round starting at k x period), so every effect can be looked at, and screenshotted, as the game
// plays it.
class EffectShowcase : public engine::Behaviour {
    SALVO_COMPONENT(EffectShowcase)
public:
    EffectShowcase() = default;

    std::vector<std::string> effects;
    int columns = 4;
    // Grid cell size in world units (x across, z away from the camera).
    glm::vec2 spacing{12.0f, 12.0f};
    float lifetime = 3.0f;
    // Seconds between rounds; 0 plays one round.
    float period = 3.0f;
    bool oneAtATime = false;

    SALVO_FIELDS(EffectShowcase, SALVO_FIELD(effects), SALVO_FIELD(columns), SALVO_FIELD(spacing),
                 SALVO_FIELD(lifetime), SALVO_FIELD(period), SALVO_FIELD(oneAtATime))

    void Start() override;
    // Where effect `index` of the grid plays, centred on this object.
    glm::vec3 Place(int index) const;

private:
    engine::Routine PlayRoutine();
    void PlayRound(int round);
};

}  // namespace game
