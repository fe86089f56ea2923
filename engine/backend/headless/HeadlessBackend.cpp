#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Log.h"

namespace engine {

bool HeadlessBackend::Init(const BackendOptions&) { return true; }

void HeadlessBackend::PumpEvents(Engine&) {}

void HeadlessBackend::Present(Engine&) {}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
    Log::Warning("no screenshot written to '" + path + "': the headless backend draws nothing");
    return false;
}

}  // namespace engine
