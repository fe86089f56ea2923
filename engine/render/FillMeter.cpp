/*
 * Reduces each frame to a fragments-per-pixel ratio and folds it into a running sum and maximum,
 * so no per-frame history is kept.
 */
#include "engine/render/FillMeter.h"

#include <cstdio>

namespace engine {

void FillMeter::Add(std::uint64_t frame, std::uint64_t fragments, std::uint64_t pixels) {
    if (pixels == 0) return;
    const double perPixel = static_cast<double>(fragments) / static_cast<double>(pixels);
    ++frames;
    total += perPixel;
    // The first frame counts even at ratio 0; on a tie the earlier frame stays.
    if (frames == 1 || perPixel > busiest) {
        busiest = perPixel;
        busiestFrame = frame;
    }
}

std::string FillMeter::Summary() const {
    if (frames == 0) return "fill: not measured (no samples query on this device)";
    char line[160];
    std::snprintf(
        line, sizeof line, "fill: busiest frame %llu %.2f fragments per screen pixel, mean %.2f over %llu frames",
        static_cast<unsigned long long>(busiestFrame), busiest, Mean(), static_cast<unsigned long long>(frames));
    return line;
}

}  // namespace engine
