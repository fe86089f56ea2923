#pragma once
#include "engine/device/Application.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Screen.h"
#include "engine/device/Vibration.h"

namespace engine {

// The device facilities the game uses, as plain objects. Each engine owns one (Engine::GetDevice);
// Instance() is the running engine's. The backend sets it up (display size, vibration backend) and
// the frame loop reads it (quit request, target frame rate, sleep time-out).
class Device {
public:
    // The running engine's device; while none runs, the process's, which each new engine copies.
    static Device& Instance();
    static Device& Unattached();

    Screen screen;
    Application application;
    Vibration vibration;
    Clipboard clipboard;

    // Back to the start state (default display, no quit request, vibration enabled, empty record).
    // The vibration backend, whether the platform vibrates and its wish for reduced motion are kept:
    // they belong to the platform layer, not to a game run.
    void Reset();
};

}  // namespace engine
