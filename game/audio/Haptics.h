#pragma once

namespace game {

// The game's use of the device's vibration: every button press asks for 25 ms, a finished shop
// unlock for 100 ms. One process-wide switch (the settings dialog's) silences all of it; it starts
// on. Requests are recorded by the device layer, suppressed ones included, so tests can see them.
class Haptics {
public:
    static constexpr int PRESS_MS = 25;
    static constexpr int UNLOCK_MS = 100;

    // Does nothing while vibration is disabled.
    static void Vibrate(int milliseconds);
    static bool IsEnabled();
    static void SetEnabled(bool enabled);
};

}  // namespace game
