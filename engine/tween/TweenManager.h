#pragma once

namespace engine {

// Runs every live tween once per frame (after the routines, before the post-frame updates).
class TweenManager {
public:
    void Update(float deltaTime, float unscaledDeltaTime);
};

}  // namespace engine
