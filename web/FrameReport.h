#pragma once
#include <vector>

// Frame times of the page, logged every `frames` frames: the interval between frames (which the
// display's refresh paces, and which includes what the browser does outside the game) and the work of
// one frame (the engine's frame with its draw calls), each as mean, median and 95th percentile.
class FrameReport {
public:
    explicit FrameReport(int frames) : frames(frames) {}
    // Once per frame run: when it started on the page's clock and how long it took, in milliseconds.
    void Frame(double startMs, double workMs);

private:
    int frames;
    double last = -1.0;
    std::vector<double> intervals;
    std::vector<double> work;
};
