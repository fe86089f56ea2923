/*
 * Gathers frame intervals and work times, then logs both summaries and empties the lists once
 * enough intervals are in.
 */
#include "web/FrameReport.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "engine/core/Log.h"

namespace {

std::string Summary(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    char text[96];
    // Needs a non-empty list; 60 sorted values give indexes 30 and 57.
    std::snprintf(text, sizeof text, "mean %.2f ms, median %.2f ms, 95th percentile %.2f ms", mean,
                  values[values.size() / 2], values[values.size() * 95 / 100]);
    return text;
}

}  // namespace

void FrameReport::Frame(double startMs, double workMs) {
    // The first frame has no interval, so the first report has one more work time than intervals.
    if (last >= 0.0) intervals.push_back(startMs - last);
    last = startMs;
    work.push_back(workMs);
    if (static_cast<int>(intervals.size()) < frames) return;
    engine::Log::Info("frames " + std::to_string(intervals.size()) + ": interval " + Summary(intervals) + "; work " +
                      Summary(work));
    intervals.clear();
    work.clear();
}
