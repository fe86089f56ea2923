/*
 * Turns a request into a scaled length, records it, then hands it to the backend unless it is
 * suppressed. The record is a ring indexed by a running count, so the count alone tells which
 * slots are valid and which is oldest.
 */
#include "engine/device/Vibration.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace engine {

void Vibration::Vibrate(int milliseconds) {
    bool suppressed = !enabled || milliseconds <= 0;
    if (enabled && milliseconds <= 0) Log::Warning("vibration of " + std::to_string(milliseconds) + " ms ignored");
    const int length = milliseconds > 0 ? milliseconds * lengthScale : milliseconds;
    Record({length, suppressed, Time::FrameCount()});
    if (!suppressed && backend) backend(length, backendContext);
}

void Vibration::SetBackend(Backend function, void* context) {
    backend = function;
    backendContext = context;
}

void Vibration::Record(const VibrationRequest& request) {
    ring[requestCount % RING_SIZE] = request;
    ++requestCount;
}

std::vector<VibrationRequest> Vibration::RecentRequests() const {
    std::uint64_t kept = requestCount < RING_SIZE ? requestCount : RING_SIZE;
    std::vector<VibrationRequest> recent;
    recent.reserve(kept);
    // After 70 requests, kept is 64 and i runs from 6 to 69: slots 6 to 63, then 0 to 5.
    for (std::uint64_t i = requestCount - kept; i < requestCount; ++i) recent.push_back(ring[i % RING_SIZE]);
    return recent;
}

VibrationRequest Vibration::LastRequest() const {
    if (requestCount == 0) return {};
    return ring[(requestCount - 1) % RING_SIZE];
}

void Vibration::ClearRecord() { requestCount = 0; }

}  // namespace engine
