#pragma once
#include <chrono>

namespace engine {

// Where the frame loop gets its time. Each call to NextFrameTime starts a frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NextFrameTime() = 0;
};

// Wall-clock time from a steady clock.
class RealClock : public Clock {
public:
    RealClock() : origin(std::chrono::steady_clock::now()) {}
    double NextFrameTime() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin).count();
    }

private:
    std::chrono::steady_clock::time_point origin;
};

// Advances by exactly `step` seconds per frame, so every run is reproducible to the frame.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(double stepSeconds = 1.0 / 60.0) : step(stepSeconds) {}
    double NextFrameTime() override {
        ++frames;
        return static_cast<double>(frames) * step;
    }
    double Step() const { return step; }

private:
    double step;
    long long frames = 0;
};

}  // namespace engine
