#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// Where the frame loop gets its time. Each call to NextFrameTime starts a frame.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double NextFrameTime() = 0;
};

// A clock whose readings are whole numbers of ticks: reading = ticks × tick length, always worked
// out by that one product. A recording keeps the ticks, and a clock handing out the same ticks
// later gives the very same readings, so a battle played again sees the same frame steps to the bit.
class TickClock : public Clock {
public:
    double NextFrameTime() final {
        ticks = NextTicks();
        return Reading(ticks, tickSeconds);
    }
    std::int64_t Ticks() const { return ticks; }
    double TickSeconds() const { return tickSeconds; }
    static double Reading(std::int64_t ticks, double tickSeconds) { return static_cast<double>(ticks) * tickSeconds; }

protected:
    explicit TickClock(double tick) : tickSeconds(tick) {}
    virtual std::int64_t NextTicks() = 0;
    void SetTickSeconds(double tick) { tickSeconds = tick; }

private:
    double tickSeconds;
    std::int64_t ticks = 0;
};

// Wall-clock time from a steady clock, in tenths of a millisecond (far finer than a frame, and few
// enough distinct frame steps that a recording of them stays small).
class RealClock : public TickClock {
public:
    static constexpr double TICK_SECONDS = 1e-4;
    RealClock() : TickClock(TICK_SECONDS), origin(std::chrono::steady_clock::now()) {}

protected:
    std::int64_t NextTicks() override {
        const auto elapsed = std::chrono::steady_clock::now() - origin;
        return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() / 100;
    }

private:
    std::chrono::steady_clock::time_point origin;
};

// Advances by exactly `step` seconds per frame, so every run is reproducible to the frame.
class VirtualClock : public TickClock {
public:
    explicit VirtualClock(double stepSeconds = 1.0 / 60.0) : TickClock(stepSeconds) {}
    double Step() const { return TickSeconds(); }

protected:
    std::int64_t NextTicks() override { return ++frames; }

private:
    std::int64_t frames = 0;
};

}  // namespace engine
