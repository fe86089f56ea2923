#pragma once
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/device/Vibration.h"

namespace engine {

// The device facilities the game uses, as plain objects. One process-wide Device is reached through
// Instance(); tests may also build their own. The backends fill it in (display size, vibration
// backend) and the frame loop reads it (quit request, target frame rate, sleep time-out).
class Device {
public:
    static Device& Instance();

    Screen screen;
    Application application;
    Vibration vibration;

    // Back to the start state (default display, no quit request, vibration enabled, empty record).
    // The vibration backend is kept: it belongs to the platform layer, not to a game run.
    void Reset();
};

}  // namespace engine
