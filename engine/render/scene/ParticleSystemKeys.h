#pragma once
#include <glm/vec4.hpp>
#include <vector>

#include "engine/data/FieldTable.h"

namespace engine {

// A value at one point of a particle's life (time 0 at birth, 1 at death). A list of keys is read as
// a line through them, flat before the first and after the last; an empty list means "not used".
struct ParticleCurveKey {
    float time = 0.0f;
    float value = 1.0f;
    SALVO_RECORD(ParticleCurveKey, SALVO_FIELD(time), SALVO_FIELD(value))
};

struct ParticleColourKey {
    float time = 0.0f;
    glm::vec4 colour{1.0f};
    SALVO_RECORD(ParticleColourKey, SALVO_FIELD(time), SALVO_FIELD_COLOR(colour))
};

// `count` particles at `time` seconds into each emission cycle, then again every `interval` seconds
// for `cycles` times in all (times at or past the cycle's end are dropped).
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
    int cycles = 1;
    float interval = 0.5f;
    SALVO_RECORD(ParticleBurst, SALVO_FIELD(time), SALVO_FIELD(count), SALVO_FIELD(cycles), SALVO_FIELD(interval))
};

// Evaluation of key lists; the keys must be in time order (ParticleSystem sorts them when it plays).
class ParticleKeys {
public:
    static float Evaluate(const std::vector<ParticleCurveKey>& keys, float t, float fallback);
    static glm::vec4 Evaluate(const std::vector<ParticleColourKey>& keys, float t, const glm::vec4& fallback);
    static void Sort(std::vector<ParticleCurveKey>& keys);
    static void Sort(std::vector<ParticleColourKey>& keys);
};

}  // namespace engine
