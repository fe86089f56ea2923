#pragma once
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Object;
}

namespace game {

namespace Anim {

// Appear and disappear effects with a small overshoot, on an object or on each of its direct
// children. Keeps no state: each animated object carries its size, duration and completion action
// in its own tween completions. All scales are local; the tweens run on game time with the tween
// facility's default ease.
class AnimationObjectManager {
public:
    using Action = std::function<void()>;

    // Swells the target by 10 % in half of `duration`, then shrinks it to nothing in `duration` and
    // deactivates it (1.5 × `duration` in all). With `onParent` the targets are the active direct
    // children, the first animated one carries `onComplete`, and each child's end also deactivates
    // `transform`. A target already at scale zero is left alone.
    static void Shrinked(engine::Object* transform, float duration, bool onParent, Action onComplete = {});
    // Activates `transform` and grows the target from zero to 110 % of its size in `duration`, then
    // settles it in `duration` more (2 × `duration` in all). Without `onParent` the size is
    // `targetSize`; with it, each active direct child grows to the size it has now.
    static void Growth(engine::Object* transform, const glm::vec3& targetSize, float duration, bool onParent,
                       Action onComplete = {});

    // The second stages. `normalSize` is not used: a shrink always ends at zero.
    static void ShrinkedStage(engine::Object* transform, const glm::vec3& normalSize, float duration, bool onParent,
                              Action onComplete);
    static void GrowthStage(engine::Object* transform, const glm::vec3& targetSize, float duration, Action onComplete);

private:
    static std::vector<engine::Object*> ActiveChildren(const engine::Object& parent);
    static void SwellThenShrink(engine::Object& target, float duration, bool onParent, Action onComplete);
    static void GrowThenSettle(engine::Object& target, const glm::vec3& size, float duration, Action onComplete);
    static glm::vec3 Overshoot(const glm::vec3& size) { return size + 0.1f * size; }
};

}  // namespace Anim

}  // namespace game
