#pragma once
#include <glm/glm.hpp>

#include "engine/tween/Easing.h"

namespace engine {

// The shape of a punch or a shake: a chain of swings away from the start value that ends back on
// it. A punch swings along one direction, overshooting back by `elasticity` of each swing; a shake
// swings in random directions, each turned from the reverse of the last by up to `randomness`
// degrees.
struct TweenWaveShape {
    bool shake = false;
    glm::vec3 amplitude{0.0f};  // punch: the offset of the first swing; shake: strength per axis
    int vibrato = 10;           // swings per second
    float elasticity = 1.0f;    // punch only, 0..1
    float randomness = 90.0f;   // shake only, degrees 0..180
    bool snapping = false;      // shake only: whole-number values on the way
    bool fadeOut = true;        // shake only: swings shrink to nothing
};

// The running state of one wave: offsets from the start value over the tween's progress. Shake
// directions are drawn from the engine's seedable generator one swing at a time, so a wave needs
// no storage of its own whatever its length.
class TweenWave {
public:
    void Configure(const TweenWaveShape& shape, float duration);
    // Back to the first swing, with the start value taken now.
    void Begin(const glm::vec3& start);
    // The value at progress `t` (0..1 over the whole tween); each swing follows `ease`.
    glm::vec3 ValueAt(float t, Ease ease);
    const glm::vec3& Start() const { return start; }

private:
    void NextSwing();
    glm::vec3 SwingOffset(int swing);
    glm::vec3 ShakeDirection(int swing);

    TweenWaveShape shape;
    int swings = 2;
    int swing = -1;
    glm::vec3 start{0.0f};
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    float angle = 0.0f;
};

}  // namespace engine
