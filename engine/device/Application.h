#pragma once

namespace engine {

// Application-level requests that the frame loop acts on. Quit only raises a flag: the loop reads it
// at the end of the frame and stops, so the frame that asked still completes.
class Application {
public:
    void Quit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

private:
    bool quitRequested = false;
};

}  // namespace engine
