#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The running engine's seedable generator (each engine has its own; while none runs, the process's,
// which each new engine starts from). Whole-number ranges exclude the upper end; a fraction is in [0, 1];
// a real between two bounds includes both.
class Random {
public:
    static void Seed(std::uint64_t seed);
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive]
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static std::mt19937_64& Generator();
    static std::mt19937_64& UnattachedGenerator();
};

}  // namespace engine
