#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

// The pool of running tweens. Runs every live tween once per frame (after the routines, before
// the post-frame updates); the engine owns one (Engine::Tweens) and the Tween factories use it.
//
// Storage is a flat pool reused through a free list, with generation-checked handles: a steady
// state of starting and ending tweens allocates nothing. The per-frame data of a tween lives in a
// small record apart from the rest, so the update pass streams through memory.
//
// Safe to use from inside the tweens' own code: a setter or completion action may start tweens
// (they begin moving on the next update) and kill any tween (slots are reclaimed after the pass).
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Update(float deltaTime, float unscaledDeltaTime);

    Tween StartFloat(const TweenTarget& target, FloatAccess access, void* context, float to, float duration);
    Tween StartFunction(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                        const TweenTarget& target);
    Tween StartVector(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& to,
                      float duration);
    Tween StartAdditive(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& offset,
                        float duration);
    Tween StartRotation(const TweenTarget& target, RotationAccess access, void* context, const glm::quat& to,
                        float duration);
    // `object` is the context of the world-rotation accessors; the goal is fixed when the tween starts.
    Tween StartLookAt(Object& object, const glm::vec3& worldPoint, const glm::vec3& up, float duration);
    Tween StartWave(const TweenTarget& target, VectorAccess access, void* context, const TweenWaveShape& shape,
                    float duration);

    int KillTarget(const TweenTarget& target, bool complete = false);
    // Ends every tween without touching any target or running any completion action.
    void KillAll();
    int CountTarget(const TweenTarget& target) const;
    std::size_t PlayingCount() const;

private:
    friend class Tween;

    // Defers the reclaiming of slots while tween code runs, so that nothing a running setter or
    // action is made of is destroyed under it.
    class BusyScope {
    public:
        explicit BusyScope(TweenManager& owner) : manager(owner) { ++manager.busy; }
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TweenManager& manager;
    };

    std::uint32_t Acquire(TweenKind kind, const TweenTarget& target, float duration, void* context);
    void SetDuration(std::uint32_t slot, float duration);
    void SetEase(std::uint32_t slot, Ease ease);
    Tween HandleOf(std::uint32_t slot) { return Tween(this, slot, details[slot].generation); }
    bool Alive(std::uint32_t slot, std::uint32_t generation) const;

    void UpdateSlow(std::uint32_t slot, float scaled, float unscaled);
    void StepSlow(std::uint32_t slot);
    void Begin(std::uint32_t slot);
    void Apply(std::uint32_t slot, float t);
    void ApplyTrack(std::uint32_t slot, float legT);
    void ApplyLegEnd(std::uint32_t slot);
    void AddOffset(std::uint32_t slot, const glm::vec3& offset);
    void EndLeg(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Complete(std::uint32_t slot);
    void Drop(std::uint32_t slot);
    void Reclaim();

    std::vector<TweenSlot> slots;
    std::deque<TweenDetail> details;  // a deque: setters point into it, and it grows without moving
    std::vector<std::uint32_t> freeSlots;
    // Live slots in the order their tweens were made: updates and kills run in this order, so what
    // tweens do in one frame (completion actions, random draws) never depends on which slots the
    // free list happened to hand out, and a battle played again runs its tweens in the same order.
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> endedSlots;  // dropped while busy, reclaimed when the work is done
    std::uint32_t pass = 0;
    int busy = 0;
};

}  // namespace engine
