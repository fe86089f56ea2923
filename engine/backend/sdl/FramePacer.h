#pragma once

namespace engine {

// Keeps frames at a target rate by telling the loop how long to sleep at the end of each frame.
// Pure arithmetic on a monotonic clock reading, so it is testable without waiting. A frame that
// overruns by more than a whole period resets the schedule instead of rushing to catch up.
//
// With vsync on, the swap itself waits for the display: a frame that ends close to its deadline
// (within a quarter period) is taken as paced by the display and the schedule follows it, so the
// clock and the display never drift apart into a missed refresh. A frame that ends well before its
// deadline (vsync that does not wait, or a display faster than the target) is still slept out.
class FramePacer {
public:
    // fps <= 0 turns pacing off. Setting the rate it already has changes nothing, so it may be
    // applied every frame.
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return targetFps; }
    void SetVsync(bool on) { vsync = on; }
    bool Vsync() const { return vsync; }

    // Call once per frame with the clock in seconds; returns the seconds to sleep (>= 0).
    double EndFrame(double now);

private:
    int targetFps = 60;
    bool vsync = false;
    bool started = false;
    double deadline = 0.0;
};

}  // namespace engine
