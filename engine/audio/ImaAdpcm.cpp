/*
 * Turns samples into 4-bit codes and back, carrying a predictor and a step index from one code to
 * the next. Encode picks a code from the distance to the wanted sample, then runs Decode on it, so
 * the writer's state matches what a reader will compute. Codes must be decoded in the order they
 * were made.
 */
#include "engine/audio/ImaAdpcm.h"

#include <algorithm>

namespace engine {
namespace {

constexpr int STEPS[89] = {7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
                           25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
                           88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
                           307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
                           1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
                           3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
                           12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int INDEX_CHANGE[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

}  // namespace

int ImaAdpcm::Step(int index) { return STEPS[std::clamp(index, 0, 88)]; }

// stepIndex must already be 0 to 88: the table is read before anything is clamped.
int ImaAdpcm::Decode(int code) {
    const int step = STEPS[stepIndex];
    int diff = step >> 3;
    if (code & 4) diff += step;
    if (code & 2) diff += step >> 1;
    if (code & 1) diff += step >> 2;
    predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
    stepIndex = std::clamp(stepIndex + INDEX_CHANGE[code & 7], 0, 88);
    return predictor;
}

// From a fresh state the step is 7. Sample 10 gives 10 * 4 / 7 = 5, so Decode adds 7 + 1, the
// predictor becomes 8 and stepIndex 4.
int ImaAdpcm::Encode(int sample) {
    const int step = STEPS[stepIndex];
    int diff = sample - predictor;
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    // diff / step in three bits, truncated: the decoder adds an eighth of a step, the middle of the level.
    code |= std::min(diff * 4 / step, 7);
    Decode(code);
    return code;
}

}  // namespace engine
