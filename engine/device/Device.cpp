#include "engine/device/Device.h"

namespace engine {

Device& Device::Instance() {
    static Device device;
    return device;
}

void Device::Reset() {
    Vibration fresh;
    fresh.SetBackend(vibration.BackendFunction(), vibration.BackendContext());
    screen = Screen();
    application = Application();
    vibration = fresh;
}

}  // namespace engine
