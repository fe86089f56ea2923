#pragma once
#include <vector>

// Frame times of the page, logged every `frames` frames as "frame time over N frames: mean M ms,
// median D ms, 95th percentile P ms" (the interval between frames, so it includes what the browser
// spends outside the game).
class FrameReport {
public:
    explicit FrameReport(int frames) : frames(frames) {}
    // Once per frame run, with the page's clock in milliseconds.
    void Frame(double nowMs);

private:
    int frames;
    double last = -1.0;
    std::vector<double> intervals;
};
