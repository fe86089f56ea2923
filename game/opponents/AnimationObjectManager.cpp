/*
 * Plays pop-in and pop-out scale effects as chains of tweens. A public call picks either the
 * object or its active direct children, a helper stops the older tweens and starts the overshoot,
 * and that tween's completion starts the second stage. What the later steps need travels by value
 * in the completion lambdas, with a Ref in place of a raw pointer because the object may be gone
 * before they run. The caller's action goes to one target and runs at the end of that target's
 * second stage.
 */
#include "game/opponents/AnimationObjectManager.h"

#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/DevLog.h"

namespace game {

namespace Anim {

namespace {

bool IsZero(const glm::vec3& v) { return v == glm::vec3(0.0f); }

// Guards both the first call and the second stage, where a Ref to a destroyed object gives null.
// When it fails, the chain stops there and the completion action is not run.
bool Present(const engine::Object* transform, const char* operation) {
    if (transform) return true;
    DevLog::LogWarning(std::string("AnimationObjectManager: ") + operation + " of a missing object; ignored");
    return false;
}

}  // namespace

std::vector<engine::Object*> AnimationObjectManager::ActiveChildren(const engine::Object& parent) {
    std::vector<engine::Object*> active;
    for (const auto& child : parent.Children())
        if (child->ActiveSelf() && !child->IsBeingDestroyed()) active.push_back(child.get());
    return active;
}

void AnimationObjectManager::Shrinked(engine::Object* transform, float duration, bool onParent, Action onComplete) {
    if (!Present(transform, "a shrink")) return;
    if (!onParent) {
        if (!IsZero(transform->LocalScale())) SwellThenShrink(*transform, duration, false, std::move(onComplete));
        return;
    }
    // Collected first: the completions only run in later tween updates, but the list must not
    // depend on what the animation does to the children.
    for (engine::Object* child : ActiveChildren(*transform)) {
        if (IsZero(child->LocalScale())) continue;
        // The first child that passes the scale test takes the action, and the exchange leaves a
        // definite empty one for the rest. With scales 0, 1 and 1 the second child carries it;
        // with no child to animate it never runs.
        SwellThenShrink(*child, duration, true, std::exchange(onComplete, Action{}));
    }
}

void AnimationObjectManager::SwellThenShrink(engine::Object& target, float duration, bool onParent, Action onComplete) {
    const glm::vec3 normalSize = target.LocalScale();
    engine::Tween::KillTarget(&target);
    engine::Ref<engine::Object> ref(&target);
    engine::Tween::Scale(&target, Overshoot(normalSize), duration * 0.5f)
        .OnComplete([ref, normalSize, duration, onParent, onComplete = std::move(onComplete)] {
            ShrinkedStage(ref.Get(), normalSize, duration, onParent, onComplete);
        });
}

void AnimationObjectManager::ShrinkedStage(engine::Object* transform, const glm::vec3& /*normalSize*/, float duration,
                                           bool onParent, Action onComplete) {
    if (!Present(transform, "a shrink")) return;
    engine::Ref<engine::Object> ref(transform);
    engine::Tween::Scale(transform, glm::vec3(0.0f), duration)
        .OnComplete([ref, onParent, onComplete = std::move(onComplete)] {
            // The action runs before the Ref is resolved, since it may itself destroy the object.
            if (onComplete) onComplete();
            engine::Object* object = ref.Get();
            if (!object) return;
            object->SetActive(false);
            if (onParent && object->Parent()) object->Parent()->SetActive(false);
        });
}

void AnimationObjectManager::Growth(engine::Object* transform, const glm::vec3& targetSize, float duration,
                                    bool onParent, Action onComplete) {
    if (!Present(transform, "a growth")) return;
    transform->SetActive(true);
    if (!onParent) {
        // From nothing to nothing there is no growth to show, so the action is not run either,
        // though the object stays active.
        if (IsZero(transform->LocalScale()) && IsZero(targetSize)) return;
        GrowThenSettle(*transform, targetSize, duration, std::move(onComplete));
        return;
    }
    for (engine::Object* child : ActiveChildren(*transform)) {
        // Read before GrowThenSettle sets the scale to zero, or the child would have no size to
        // grow back to.
        const glm::vec3 normalSize = child->LocalScale();
        child->SetActive(true);
        GrowThenSettle(*child, normalSize, duration, std::exchange(onComplete, Action{}));
    }
}

void AnimationObjectManager::GrowThenSettle(engine::Object& target, const glm::vec3& size, float duration,
                                            Action onComplete) {
    target.SetLocalScale(glm::vec3(0.0f));
    engine::Tween::KillTarget(&target);
    engine::Ref<engine::Object> ref(&target);
    engine::Tween::Scale(&target, Overshoot(size), duration)
        .OnComplete([ref, size, duration, onComplete = std::move(onComplete)] {
            GrowthStage(ref.Get(), size, duration, onComplete);
        });
}

void AnimationObjectManager::GrowthStage(engine::Object* transform, const glm::vec3& targetSize, float duration,
                                         Action onComplete) {
    if (!Present(transform, "a growth")) return;
    engine::Tween::Scale(transform, targetSize, duration).OnComplete(std::move(onComplete));
}

}  // namespace Anim

}  // namespace game
