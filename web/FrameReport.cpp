#include "web/FrameReport.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "engine/core/Log.h"

void FrameReport::Frame(double nowMs) {
    if (last >= 0.0) intervals.push_back(nowMs - last);
    last = nowMs;
    if (static_cast<int>(intervals.size()) < frames) return;
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame time over %zu frames: mean %.2f ms, median %.2f ms, 95th percentile %.2f ms", sorted.size(),
                  mean, sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100]);
    engine::Log::Info(line);
    intervals.clear();
}
