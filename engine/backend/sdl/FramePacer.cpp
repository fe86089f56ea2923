#include "engine/backend/sdl/FramePacer.h"

namespace engine {

void FramePacer::SetTargetFrameRate(int fps) {
    targetFps = fps;
    started = false;
}

double FramePacer::EndFrame(double now) {
    if (targetFps <= 0) return 0.0;
    double period = 1.0 / targetFps;
    if (!started) {
        started = true;
        deadline = now + period;
        return 0.0;
    }
    if (now < deadline) {
        double sleep = deadline - now;
        deadline += period;
        return sleep;
    }
    deadline = now - deadline > period ? now + period : deadline + period;
    return 0.0;
}

}  // namespace engine
