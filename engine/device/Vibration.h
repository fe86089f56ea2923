#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One vibration request as the game made it.
struct VibrationRequest {
    int milliseconds = 0;
    bool suppressed = false;  // not passed on: vibration disabled or a length below 1 ms
    std::uint64_t frame = 0;  // Time::FrameCount() when the request was made
};

// Device vibration with a process-wide enabled flag (on at start). Every request is recorded, also the
// suppressed ones, in a fixed ring of the latest RING_SIZE so tests can see what the game asked for;
// the ring never allocates. The real rumble is a backend function the platform layer installs (the
// SDL layer drives a controller's rumble); without one the request is only recorded.
class Vibration {
public:
    static constexpr std::size_t RING_SIZE = 64;
    // Called for each request that is not suppressed; context is what SetBackend was given.
    using Backend = void (*)(int milliseconds, void* context);

    void Vibrate(int milliseconds);

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool on) { enabled = on; }

    // Every length is multiplied by this (1 = as asked; 2 = a stronger feel: twice as long).
    int LengthScale() const { return lengthScale; }
    void SetLengthScale(int scale) { lengthScale = scale < 1 ? 1 : scale; }
    // Whether the platform can vibrate at all (a browser without the vibration call cannot);
    // reported by the backend, true unless it says otherwise.
    bool IsAvailable() const { return available; }
    void SetAvailable(bool on) { available = on; }

    void SetBackend(Backend function, void* context);
    Backend BackendFunction() const { return backend; }
    void* BackendContext() const { return backendContext; }

    // Requests made since start (or ClearRecord), including those the ring has dropped.
    std::uint64_t RequestCount() const { return requestCount; }
    // The recorded requests still in the ring, oldest first (at most RING_SIZE).
    std::vector<VibrationRequest> RecentRequests() const;
    // The latest request; a default value when none was made.
    VibrationRequest LastRequest() const;
    void ClearRecord();

private:
    void Record(const VibrationRequest& request);

    bool enabled = true;
    bool available = true;
    int lengthScale = 1;
    Backend backend = nullptr;
    void* backendContext = nullptr;
    std::array<VibrationRequest, RING_SIZE> ring{};
    std::uint64_t requestCount = 0;
};

}  // namespace engine
