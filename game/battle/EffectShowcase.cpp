/*
 * Runs one routine from Start that plays a round, waits and repeats; a round hands the particle
 * manager either one effect or the whole list.
 */
#include "game/battle/EffectShowcase.h"

#include <algorithm>

#include "game/battle/ParticleManager.h"

namespace game {

void EffectShowcase::Start() { StartRoutine(PlayRoutine()); }

glm::vec3 EffectShowcase::Place(int index) const {
    // Rows are rounded up and both axes centred: six effects in 4 columns make (6 + 3) / 4 = 2
    // rows, so index 5 (column 1, row 1) at spacing 12 lands at x -6, z +6.
    const int perRow = std::max(columns, 1);
    const int rows = (static_cast<int>(effects.size()) + perRow - 1) / perRow;
    const float x = (static_cast<float>(index % perRow) - 0.5f * static_cast<float>(perRow - 1)) * spacing.x;
    const float z = (static_cast<float>(index / perRow) - 0.5f * static_cast<float>(rows - 1)) * spacing.y;
    return GetObject().Position() + glm::vec3(x, 0.0f, z);
}

void EffectShowcase::PlayRound(int round) {
    ParticleManager* manager = ParticleManager::Instance();
    if (!manager || effects.empty()) return;
    if (oneAtATime) {
        const std::size_t k = static_cast<std::size_t>(round) % effects.size();
        manager->StartParticle(effects[k], GetObject().Position(), lifetime, 0.0f);
        return;
    }
    for (std::size_t i = 0; i < effects.size(); ++i)
        manager->StartParticle(effects[i], Place(static_cast<int>(i)), lifetime, 0.0f);
}

engine::Routine EffectShowcase::PlayRoutine() {
    int round = 0;
    // The test comes last, so a period of 0 still plays one round.
    do {
        PlayRound(round++);
        co_await engine::WaitSeconds{period};
    } while (period > 0.0f);
}

}  // namespace game
