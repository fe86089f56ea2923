/*
 * Draws random numbers from the current engine's generator, or from one process-wide generator
 * while no engine is current. Seed and the draws look the generator up on each call, so a seed
 * affects only the one current at that moment.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {

std::mt19937_64& Random::UnattachedGenerator() {
    static std::mt19937_64 generator(0x5A17'0ULL);
    return generator;
}

std::mt19937_64& Random::Generator() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetRandom() : UnattachedGenerator();
}

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both of its ends, hence the minus one: Range(0, 3) yields 0, 1 or
    // 2.
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) std::swap(minInclusive, maxInclusive);
    // A 24-bit draw over [0, 2^24] hits both ends exactly.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    float t = static_cast<float>(d(Generator())) / static_cast<float>(1u << 24);
    float v = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding in the sum can land just above the upper bound, so it is capped.
    return v > maxInclusive ? maxInclusive : v;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
