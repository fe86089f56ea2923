/*
 * Starts tweens in the running engine's pool and adjusts them through small handles. The factories
 * get the pool from PoolFor or Pool, then hand it a target, accessors, a context and the end
 * value; with no pool they return an empty handle. The option setters check IsPlaying first and
 * then change the pool's data for that index. They return the handle even when they did nothing,
 * so a chain of calls also works on an inert one.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Object.h"
#include "engine/tween/TransformAccess.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenManager* Pool() {
    Engine* engine = Engine::Current();
    if (!engine) Log::Warning("a tween was started with no engine running; ignored");
    return engine ? &engine->Tweens() : nullptr;
}

// The pool for a tween on `object`, or none (with a warning) when there is no object to move.
TweenManager* PoolFor(const Object* object, const char* kind) {
    // Checked before the engine, so a missing object logs one warning, not two. The kind brings
    // its own article: "a move" gives "a move tween on a missing object; ignored".
    if (!object) {
        Log::Warning(std::string(kind) + " tween on a missing object; ignored");
        return nullptr;
    }
    return Pool();
}

Tween MoveCoordinate(Object* object, int axis, bool world, float to, float duration) {
    TweenManager* pool = PoolFor(object, "a move");
    // The object is passed twice: first as the target that owns the tween, then as the context
    // handed to the accessors.
    return pool ? pool->StartFloat(object, TransformAccess::Coordinate(axis, world), object, to, duration) : Tween{};
}

Tween Shake(Object* object, float duration, const glm::vec3& strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
    TweenManager* pool = PoolFor(object, "a shake");
    if (!pool) return {};
    TweenWaveShape shape;
    // This flag separates a shake from the punch in PunchScale, which leaves it at its default;
    // both go through StartWave. Elasticity is not set here, so it keeps the default of
    // TweenWaveShape.
    shape.shake = true;
    shape.amplitude = strength;
    shape.vibrato = vibrato;
    shape.randomness = randomness;
    shape.snapping = snapping;
    shape.fadeOut = fadeOut;
    return pool->StartWave(object, TransformAccess::LocalPosition(), object, shape, duration);
}

}  // namespace

// ---- scene objects --------------------------------------------------------------------------

Tween Tween::Move(Object* object, const glm::vec3& to, float duration) {
    TweenManager* pool = PoolFor(object, "a move");
    return pool ? pool->StartVector(object, TransformAccess::Position(), object, to, duration) : Tween{};
}

Tween Tween::LocalMove(Object* object, const glm::vec3& to, float duration) {
    TweenManager* pool = PoolFor(object, "a move");
    return pool ? pool->StartVector(object, TransformAccess::LocalPosition(), object, to, duration) : Tween{};
}

Tween Tween::MoveX(Object* object, float to, float duration) { return MoveCoordinate(object, 0, true, to, duration); }
Tween Tween::MoveY(Object* object, float to, float duration) { return MoveCoordinate(object, 1, true, to, duration); }
Tween Tween::MoveZ(Object* object, float to, float duration) { return MoveCoordinate(object, 2, true, to, duration); }
Tween Tween::LocalMoveX(Object* object, float to, float duration) {
    return MoveCoordinate(object, 0, false, to, duration);
}
Tween Tween::LocalMoveY(Object* object, float to, float duration) {
    return MoveCoordinate(object, 1, false, to, duration);
}
Tween Tween::LocalMoveZ(Object* object, float to, float duration) {
    return MoveCoordinate(object, 2, false, to, duration);
}

Tween Tween::MoveBy(Object* object, const glm::vec3& offset, float duration) {
    TweenManager* pool = PoolFor(object, "a move");
    return pool ? pool->StartAdditive(object, TransformAccess::Position(), object, offset, duration) : Tween{};
}

Tween Tween::Rotate(Object* object, const glm::vec3& eulerDegrees, float duration) {
    // The angles become one orientation before the tween starts, so whole turns are lost: 370
    // degrees about an axis ends where 10 degrees does, without a full spin.
    return RotateQuaternion(object, MathUtil::EulerToQuat(eulerDegrees), duration);
}

Tween Tween::RotateQuaternion(Object* object, const glm::quat& to, float duration) {
    TweenManager* pool = PoolFor(object, "a rotation");
    return pool ? pool->StartRotation(object, TransformAccess::Rotation(), object, to, duration) : Tween{};
}

Tween Tween::LocalRotate(Object* object, const glm::vec3& eulerDegrees, float duration) {
    return LocalRotateQuaternion(object, MathUtil::EulerToQuat(eulerDegrees), duration);
}

Tween Tween::LocalRotateQuaternion(Object* object, const glm::quat& to, float duration) {
    TweenManager* pool = PoolFor(object, "a rotation");
    return pool ? pool->StartRotation(object, TransformAccess::LocalRotation(), object, to, duration) : Tween{};
}

Tween Tween::LookAt(Object* object, const glm::vec3& worldPoint, float duration, const glm::vec3& up) {
    TweenManager* pool = PoolFor(object, "a look-at");
    // Dereferencing is valid here because PoolFor returns a pool only for a non-null object.
    return pool ? pool->StartLookAt(*object, worldPoint, up, duration) : Tween{};
}

Tween Tween::Scale(Object* object, const glm::vec3& to, float duration) {
    TweenManager* pool = PoolFor(object, "a scale");
    return pool ? pool->StartVector(object, TransformAccess::LocalScale(), object, to, duration) : Tween{};
}

Tween Tween::Scale(Object* object, float uniform, float duration) {
    // The explicit vec3 selects the other overload; passing the float on would call this one again
    // without end.
    return Scale(object, glm::vec3(uniform), duration);
}

// The punch vector is an amplitude added around the current scale, not a scale to reach.
// Randomness, snapping and fade-out keep the defaults of TweenWaveShape.
Tween Tween::PunchScale(Object* object, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    TweenManager* pool = PoolFor(object, "a punch");
    if (!pool) return {};
    TweenWaveShape shape;
    shape.amplitude = punch;
    shape.vibrato = vibrato;
    shape.elasticity = elasticity;
    return pool->StartWave(object, TransformAccess::LocalScale(), object, shape, duration);
}

Tween Tween::ShakePosition(Object* object, float duration, float strength, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    // One strength serves all three axes: 0.5 becomes (0.5, 0.5, 0.5).
    return Shake(object, duration, glm::vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Tween::ShakePosition(Object* object, float duration, const glm::vec3& strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    return Shake(object, duration, strength, vibrato, randomness, snapping, fadeOut);
}

// ---- any value ------------------------------------------------------------------------------

Tween Tween::Float(const TweenTarget& target, FloatAccess access, void* context, float to, float duration) {
    TweenManager* pool = Pool();
    return pool ? pool->StartFloat(target, access, context, to, duration) : Tween{};
}

Tween Tween::Vector(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& to,
                    float duration) {
    TweenManager* pool = Pool();
    return pool ? pool->StartVector(target, access, context, to, duration) : Tween{};
}

Tween Tween::VectorBy(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& offset,
                      float duration) {
    TweenManager* pool = Pool();
    return pool ? pool->StartAdditive(target, access, context, offset, duration) : Tween{};
}

Tween Tween::Wave(const TweenTarget& target, VectorAccess access, void* context, const TweenWaveShape& shape,
                  float duration) {
    TweenManager* pool = Pool();
    return pool ? pool->StartWave(target, access, context, shape, duration) : Tween{};
}

Tween Tween::Field(float& field, float to, float duration, const TweenTarget& owner) {
    // The tween works through the field's address, so the float must stay in place until the tween
    // ends. Naming the component that holds it as owner ties the two lifetimes together.
    return Float(owner, FLOAT_FIELD, &field, to, duration);
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration,
                const TweenTarget& target) {
    TweenManager* pool = Pool();
    // The callables are moved into the pool. Whatever they capture by reference must outlive the
    // tween.
    return pool ? pool->StartFunction(std::move(getter), std::move(setter), to, duration, target) : Tween{};
}

int Tween::KillTarget(const TweenTarget& target, bool complete) {
    // Asks the engine directly and not through Pool, so ending or counting tweens without an
    // engine gives 0 and logs no warning.
    Engine* engine = Engine::Current();
    return engine ? engine->Tweens().KillTarget(target, complete) : 0;
}

int Tween::CountTarget(const TweenTarget& target) {
    Engine* engine = Engine::Current();
    return engine ? engine->Tweens().CountTarget(target) : 0;
}

// ---- options --------------------------------------------------------------------------------

Tween Tween::SetDelay(float seconds) const {
    if (!IsPlaying()) return *this;
    TweenSlot& s = manager->slots[index];
    // A delay is stored as negative elapsed time: 0.1 seconds becomes -0.1, and a negative
    // argument becomes 0. A second call replaces the first, it does not add to it. Once the tween
    // has started, the call is ignored, as rewriting elapsed would throw away its progress.
    if (!(s.flags & TweenFlag::STARTED)) s.elapsed = seconds > 0.0f ? -seconds : 0.0f;
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (IsPlaying()) manager->SetEase(index, ease);
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (!IsPlaying()) return *this;
    // Counts legs, not repeats: -3 becomes -1 for endless, 0 becomes 1, and 4 stays 4. The value
    // overwrites what is left, so a call on a running tween starts the count anew.
    manager->details[index].loopsLeft = count < 0 ? -1 : (count == 0 ? 1 : count);
    TweenSlot& s = manager->slots[index];
    if (type == LoopType::YOYO) {
        s.flags |= TweenFlag::YOYO;
    } else {
        // BACKWARD is cleared with YOYO, or a tween switched during a returning leg would be left
        // marked as running backwards. The cast is there because ~ widens its operand to int.
        s.flags &= static_cast<std::uint8_t>(~(TweenFlag::YOYO | TweenFlag::BACKWARD));
    }
    return *this;
}

Tween Tween::OnComplete(std::function<void()> action) const {
    // There is one action per tween, so a later call replaces the earlier one.
    if (IsPlaying()) manager->details[index].onComplete = std::move(action);
    return *this;
}

// Unlike SetDelay, this does not test STARTED, so the flag can also be switched while the tween is
// moving.
Tween Tween::SetUnscaled(bool unscaled) const {
    if (!IsPlaying()) return *this;
    TweenSlot& s = manager->slots[index];
    if (unscaled) {
        s.flags |= TweenFlag::UNSCALED;
    } else {
        s.flags &= static_cast<std::uint8_t>(~TweenFlag::UNSCALED);
    }
    return *this;
}

void Tween::Kill(bool complete) const {
    if (!IsPlaying()) return;
    // The scope lasts until Kill returns and so covers all of Finish, including a completion
    // action that may itself start or kill tweens. It has to be opened before either call.
    TweenManager::BusyScope scope(*manager);
    if (complete) {
        manager->Finish(index);
    } else {
        manager->Drop(index);
    }
}

// The index alone is not enough, because a slot can pass to a newer tween; the generation ties the
// handle to the one it was made for. A default handle has no manager and is never playing. The
// manager pointer is not owned, so a handle must not be used after its pool is gone.
bool Tween::IsPlaying() const { return manager && manager->Alive(index, generation); }

}  // namespace engine
