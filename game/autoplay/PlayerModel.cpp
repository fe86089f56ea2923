#include "game/autoplay/PlayerModel.h"

#include <algorithm>

namespace game {

namespace {
// The two ends of the scale: a first-time player (skill 0) and the best a person does (skill 1).
constexpr PlayerModel::Limits NOVICE{0.9f, 0.25f, 0.2f, 8.0f};
constexpr PlayerModel::Limits BEST{0.25f, 0.05f, 0.04f, 1.2f};

float Between(float novice, float best, float skill) { return novice + (best - novice) * skill; }
}  // namespace

PlayerModel::Limits PlayerModel::For(float skill) {
    const float s = std::clamp(skill, 0.0f, 1.0f);
    return {Between(NOVICE.reaction, BEST.reaction, s), Between(NOVICE.reactionSpread, BEST.reactionSpread, s),
            Between(NOVICE.releaseSpread, BEST.releaseSpread, s), Between(NOVICE.aimSpread, BEST.aimSpread, s)};
}

PlayerModel::PlayerModel(float skill) : limits(For(skill)) {}

PlayerModel::Shot PlayerModel::Plan(std::mt19937_64& random) const {
    std::normal_distribution<float> unit(0.0f, 1.0f);
    Shot shot;
    shot.reaction = std::max(FASTEST_REACTION, limits.reaction + limits.reactionSpread * unit(random));
    // A lift too early or too late still lands on the gauge: at its end.
    shot.releaseAngle =
        std::clamp(KNOB_DEGREES_PER_SECOND * limits.releaseSpread * unit(random), -KNOB_HALF_SWING, KNOB_HALF_SWING);
    shot.aimError = glm::vec2(unit(random), unit(random)) * limits.aimSpread;
    return shot;
}

}  // namespace game
