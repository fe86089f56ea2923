#pragma once
#include <cstdint>
#include <functional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Easing.h"
#include "engine/tween/TweenAccess.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenWave.h"

namespace engine {

class Object;
class TweenManager;

// RESTART jumps back to the start value for every leg; YOYO runs every other leg backwards.
enum class LoopType : std::uint8_t { RESTART, YOYO };

// A handle to a tween in the running engine's tween pool, and the factories that start them.
//
// A tween starts moving in the first tween update after it is made (the same frame when made
// from a behaviour's update or a routine, the next one when made from a completion action), takes
// its start value when its delay is over, and lands exactly on its end value. Options are set on
// the returned handle, before the tween's first update:
//
//     Tween::Move(obj, to, 0.3f).SetDelay(0.1f).SetEase(Ease::OUT_BACK).OnComplete(done);
//
// A handle whose tween has ended (landed, killed, or its target destroyed) is inert: every
// setter does nothing and IsPlaying is false. Without a running engine the factories log a
// warning and return such a handle.
class Tween {
public:
    Tween() = default;

    // Scene objects. World positions and rotations unless named local; scale is local.
    static Tween Move(Object* object, const glm::vec3& to, float duration);
    static Tween LocalMove(Object* object, const glm::vec3& to, float duration);
    static Tween MoveX(Object* object, float to, float duration);
    static Tween MoveY(Object* object, float to, float duration);
    static Tween MoveZ(Object* object, float to, float duration);
    static Tween LocalMoveX(Object* object, float to, float duration);
    static Tween LocalMoveY(Object* object, float to, float duration);
    static Tween LocalMoveZ(Object* object, float to, float duration);
    // Adds `offset` to the world position over the duration, frame by frame, so it combines with
    // other tweens and with code moving the same object.
    static Tween MoveBy(Object* object, const glm::vec3& offset, float duration);
    // Rotations take the shortest way to the target.
    static Tween Rotate(Object* object, const glm::vec3& eulerDegrees, float duration);
    static Tween RotateQuaternion(Object* object, const glm::quat& to, float duration);
    static Tween LocalRotate(Object* object, const glm::vec3& eulerDegrees, float duration);
    static Tween LocalRotateQuaternion(Object* object, const glm::quat& to, float duration);
    // Turns the object until its forward axis points at `worldPoint` (as seen when the tween starts).
    static Tween LookAt(Object* object, const glm::vec3& worldPoint, float duration,
                        const glm::vec3& up = {0.0f, 1.0f, 0.0f});
    static Tween Scale(Object* object, const glm::vec3& to, float duration);
    static Tween Scale(Object* object, float uniform, float duration);
    // Swings the local scale by `punch` and back, ending exactly on the start scale.
    static Tween PunchScale(Object* object, const glm::vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Shakes the local position, ending exactly where it started.
    static Tween ShakePosition(Object* object, float duration, float strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    static Tween ShakePosition(Object* object, float duration, const glm::vec3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false, bool fadeOut = true);

    // Any value. These are how other modules add tween kinds: a float or vector reached through
    // plain function pointers on a context, owned by `target` (killed with it, ended untouched
    // when it is destroyed). An image's fill, for instance:
    //
    //     Tween::Float(image, {[](const void* c) { return static_cast<const Image*>(c)->Fill(); },
    //                          [](void* c, float v) { static_cast<Image*>(c)->SetFill(v); }},
    //                  image, to, duration);
    //
    // and Tween::KillTarget(image) ends it with the image's other tweens.
    static Tween Float(const TweenTarget& target, FloatAccess access, void* context, float to, float duration);
    static Tween Vector(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& to,
                        float duration);
    static Tween VectorBy(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& offset,
                          float duration);
    static Tween Wave(const TweenTarget& target, VectorAccess access, void* context, const TweenWaveShape& shape,
                      float duration);
    // A float field of a component (usually the behaviour that owns it).
    static Tween Field(float& field, float to, float duration, const TweenTarget& owner = {});
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                    const TweenTarget& target = {});

    // Ends every tween of `target`: with `complete`, each lands on its end value and runs its
    // completion action; without, it stops where it is. Returns how many were ended.
    static int KillTarget(const TweenTarget& target, bool complete = false);
    static int CountTarget(const TweenTarget& target);

    // Options. Each returns this handle, to chain.
    Tween SetDelay(float seconds) const;
    Tween SetEase(Ease ease) const;
    // `count` legs in all; -1 (any negative) loops forever, 0 counts as 1.
    Tween SetLoops(int count, LoopType type = LoopType::RESTART) const;
    Tween OnComplete(std::function<void()> action) const;
    Tween SetUnscaled(bool unscaled = true) const;

    // Ends this tween: with `complete` it lands on its final value and runs its completion action.
    void Kill(bool complete = false) const;
    // Made and not yet ended; a tween waiting out its delay is playing.
    bool IsPlaying() const;

private:
    friend class TweenManager;
    Tween(TweenManager* owner, std::uint32_t slot, std::uint32_t slotGeneration)
        : manager(owner), index(slot), generation(slotGeneration) {}

    TweenManager* manager = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

}  // namespace engine
