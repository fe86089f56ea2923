#pragma once
#include <cstdint>

namespace engine {

// The frame's clock readings. Game time is scaled by the time scale; real time is not.
struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0.0;
    double fixedAccumulator = 0.0;
    std::uint64_t frameCount = 0;
    std::uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

// Read access to the running engine's clock for game code.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static double RealTime();
    static float TimeScale();
    // Negative values are held at 0.
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static std::uint64_t FrameCount();
};

}  // namespace engine
