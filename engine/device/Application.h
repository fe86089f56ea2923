#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Application-level requests that the frame loop acts on, and the window's focus. Quit only raises a
// flag: the loop reads it at the end of the frame and stops, so the frame that asked still completes.
// Focus is reported by the backend (a phone app sent to the background, a desktop window losing the
// keyboard); the pause dialog reads HasFocus or the counters, or listens for changes.
class Application {
public:
    using FocusListener = std::function<void(bool hasFocus)>;

    void Quit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

    bool HasFocus() const { return focused; }
    // How often focus was lost and regained since start (each change counts once).
    std::uint64_t FocusLostCount() const { return focusLost; }
    std::uint64_t FocusGainedCount() const { return focusGained; }
    // Called by the backend; a report of the state it already has changes nothing.
    void SetFocus(bool hasFocus);

    // Listeners run on every change, in the order added. Returns an id for RemoveFocusListener.
    int AddFocusListener(FocusListener listener);
    void RemoveFocusListener(int id);

    // The platform's wish for less motion on screen (a browser's prefers-reduced-motion), reported
    // by the backend at start; off where the platform has no such setting.
    bool PrefersReducedMotion() const { return reducedMotion; }
    void SetPrefersReducedMotion(bool on) { reducedMotion = on; }
    // Whether the engine's own animations (pop-up labels) keep their motion small: what the game
    // decided from the player's setting. Off at start.
    bool ReducedMotion() const { return reducedMotionInForce; }
    void SetReducedMotion(bool on) { reducedMotionInForce = on; }

private:
    struct Listener {
        int id;
        FocusListener call;
    };
    bool quitRequested = false;
    bool focused = true;
    bool reducedMotion = false;
    bool reducedMotionInForce = false;
    std::uint64_t focusLost = 0;
    std::uint64_t focusGained = 0;
    std::vector<Listener> listeners;
    int nextListener = 1;
};

}  // namespace engine
