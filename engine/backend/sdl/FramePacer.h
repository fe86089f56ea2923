#pragma once

namespace engine {

// Keeps frames at a target rate by telling the loop how long to sleep at the end of each frame.
// Pure arithmetic on a monotonic clock reading, so it is testable without waiting. A frame that
// overruns by more than a whole period resets the schedule instead of rushing to catch up.
class FramePacer {
public:
    // fps <= 0 turns pacing off.
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return targetFps; }

    // Call once per frame with the clock in seconds; returns the seconds to sleep (>= 0).
    double EndFrame(double now);

private:
    int targetFps = 60;
    bool started = false;
    double deadline = 0.0;
};

}  // namespace engine
