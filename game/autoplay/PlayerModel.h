#pragma once
#include <random>

#include <glm/vec2.hpp>

namespace game {

// A person's limits at the guns, for the autoplayer: how long after the guns have reloaded the thumb
// goes down (reaction), how far from the aim point the crosshair is left (aim spread), and how far
// from the moment meant the finger lifts (release timing spread, seen as the knob's angle then). All
// three are drawn from the run's seeded generator, so a run repeats exactly.
//
// Skill runs from 0 (a first-time player) to 1 (the best a person does), each limit straight between
// the two ends. Calibrated from what people do with a phone:
// - reaction: a tap answering something on screen takes 0.25 s at best, 0.9 s for someone new;
// - release timing: a good rhythm-game player lifts within about 40 ms (one sigma), someone new
//   within about 200 ms; the knob swings 100° a second, so that is 4° to 20° on the gauge;
// - aim: a drag to a moving target ends about 1.2 units off at best (a hull's half-width), 8 units
//   for someone new.
// So skill 0.5, a casual player: 0.575 s to react, 120 ms (12°) release spread, 4.6 units of aim
// spread; skill 0.8, a good player: 0.38 s, 72 ms (7.2°), 2.56 units. docs/STAGES.md has the table.
class PlayerModel {
public:
    struct Limits {
        float reaction = 0.0f;        // seconds from reload to the thumb going down (the mean)
        float reactionSpread = 0.0f;  // one sigma of that, seconds
        float releaseSpread = 0.0f;   // one sigma of the lift against the moment meant, seconds
        float aimSpread = 0.0f;       // one sigma of the crosshair's miss along each sea axis, units
    };
    // The knob's swing, degrees a second: a release timing error of t seconds is this many times t
    // degrees off the centre.
    static constexpr float KNOB_DEGREES_PER_SECOND = 100.0f;
    static constexpr float KNOB_HALF_SWING = 50.0f;
    // Nobody reacts faster than this.
    static constexpr float FASTEST_REACTION = 0.2f;

    static Limits For(float skill);

    // One shot as this player makes it.
    struct Shot {
        float reaction = 0.0f;
        float releaseAngle = 0.0f;  // where on the gauge the knob stands when the finger lifts
        glm::vec2 aimError{0.0f};   // x and z of the sea
    };
    explicit PlayerModel(float skill);
    Shot Plan(std::mt19937_64& random) const;
    const Limits& Of() const { return limits; }

private:
    Limits limits;
};

}  // namespace game
