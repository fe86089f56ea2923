/*
 * Computes each frame's sleep from a deadline that moves on by one period per frame.
 */
#include "engine/backend/sdl/FramePacer.h"

#include <cmath>

namespace engine {

void FramePacer::SetTargetFrameRate(int fps) {
    if (fps == targetFps) return;
    targetFps = fps;
    started = false;
}

double FramePacer::EndFrame(double now) {
    if (targetFps <= 0) return 0.0;
    const double period = 1.0 / targetFps;
    const double early = deadline - now;
    if (!started || early < -period) {
        started = true;
        deadline = now + period;
        return 0.0;
    }
    if (vsync && std::abs(early) <= period / 4) {
        deadline = now + period;
        return 0.0;
    }
    // Counts from the old deadline, not from now, so a frame 5 ms late shortens the next wait.
    deadline += period;
    return early > 0.0 ? early : 0.0;
}

}  // namespace engine
