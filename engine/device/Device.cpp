/*
 * Picks the running engine's device, or a process-wide fallback when no engine runs, and resets a
 * device by replacing its parts with new ones.
 */
#include "engine/device/Device.h"

#include "engine/core/Engine.h"

namespace engine {

Device& Device::Unattached() {
    static Device device;
    return device;
}

Device& Device::Instance() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetDevice() : Unattached();
}

void Device::Reset() {
    Vibration fresh;
    fresh.SetBackend(vibration.BackendFunction(), vibration.BackendContext());
    fresh.SetAvailable(vibration.IsAvailable());
    // Read before application is replaced below, since the assignment would turn the wish back to
    // false.
    const bool reducedMotion = application.PrefersReducedMotion();
    screen = Screen();
    application = Application();
    application.SetPrefersReducedMotion(reducedMotion);
    vibration = fresh;
    const Clipboard::Backend clipboardCalls = clipboard.GetBackend();
    clipboard = Clipboard();
    clipboard.SetBackend(clipboardCalls);
}

}  // namespace engine
