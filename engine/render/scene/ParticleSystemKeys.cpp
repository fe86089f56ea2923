/*
 * Evaluates lists of timed keys as piecewise linear curves, for single values and colours alike.
 * Both overloads share one template that expects the keys in time order, so Sort has to run before
 * Evaluate.
 */
#include "engine/render/scene/ParticleSystemKeys.h"

#include <algorithm>

namespace engine {
namespace {

template <class Key, class Value, class Get>
Value Interpolate(const std::vector<Key>& keys, float t, const Value& fallback, Get get) {
    // Times outside the keys hold the nearest end's value. Keys of 1 at time 0 and 3 at 0.5 give 2
    // at 0.25 and 3 from 0.5 on.
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t > b.time) continue;
        float span = b.time - a.time;
        // Keys almost at the same time take the later value rather than divide by a tiny span.
        float u = span > 1e-6f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * u;
    }
    return get(keys.back());
}

template <class Key>
void SortByTime(std::vector<Key>& keys) {
    const auto earlier = [](const Key& a, const Key& b) { return a.time < b.time; };
    // Keys already in order (every play after the first) are left alone: stable_sort takes a buffer.
    if (std::is_sorted(keys.begin(), keys.end(), earlier)) return;
    // Stable, so keys sharing a time keep their written order, which decides the direction of the
    // jump between them.
    std::stable_sort(keys.begin(), keys.end(), earlier);
}

}  // namespace

float ParticleKeys::Evaluate(const std::vector<ParticleCurveKey>& keys, float t, float fallback) {
    return Interpolate(keys, t, fallback, [](const ParticleCurveKey& k) { return k.value; });
}

glm::vec4 ParticleKeys::Evaluate(const std::vector<ParticleColourKey>& keys, float t, const glm::vec4& fallback) {
    return Interpolate(keys, t, fallback, [](const ParticleColourKey& k) { return k.colour; });
}

void ParticleKeys::Sort(std::vector<ParticleCurveKey>& keys) { SortByTime(keys); }
void ParticleKeys::Sort(std::vector<ParticleColourKey>& keys) { SortByTime(keys); }

}  // namespace engine
