/*
 * Stands in for a platform without a display: Init keeps the options, and SetUpDevice reads the
 * screen size from them, so Init has to come first for a requested size to count.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"

namespace engine {

bool HeadlessBackend::Init(const BackendOptions& given) {
    options = given;
    return true;
}

void HeadlessBackend::SetUpDevice(Device& device) {
    device.screen.SetDisplaySize(options.windowWidth, options.windowHeight);
}

void HeadlessBackend::PumpEvents(Engine&) {}

void HeadlessBackend::Present(Engine&) {}

bool HeadlessBackend::SaveScreenshot(const std::string& path) {
    Log::Warning("no screenshot written to '" + path + "': the headless backend draws nothing");
    return false;
}

}  // namespace engine
