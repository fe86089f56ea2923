#include "engine/tween/TweenManager.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Object.h"
#include "engine/tween/TransformAccess.h"

namespace engine {
namespace {

// Frame steps added up in float land a hair either side of whole durations: a 0.3 s tween at
// 60 fps lands on its 18th update, never its 19th.
constexpr float LAND_EPSILON = 1e-4f;

float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }  // NaN too

bool Dead(const LifeToken* life) { return life && !life->object && !life->component; }

float Eased(Ease ease, float t) { return ease == Ease::OUT_QUAD ? t * (2.0f - t) : Easing::Evaluate(ease, t); }

// Float tweens through std::function run through these, with their detail as the context.
float CallGetter(const void* context) {
    const auto* detail = static_cast<const TweenDetail*>(context);
    return detail->getter ? detail->getter() : 0.0f;
}

void CallSetter(void* context, float value) {
    auto* detail = static_cast<TweenDetail*>(context);
    if (detail->setter) detail->setter(value);
}

// Plain fields are written in place, saving a call per tween per frame.
inline void SetFloat(const TweenSlot& s, float value) {
    if (s.set == &WriteFloatField) {
        *static_cast<float*>(s.context) = value;
    } else {
        s.set(s.context, value);
    }
}

}  // namespace

float ReadFloatField(const void* context) { return *static_cast<const float*>(context); }
void WriteFloatField(void* context, float value) { *static_cast<float*>(context) = value; }

TweenManager::BusyScope::~BusyScope() {
    if (--manager.busy == 0 && !manager.endedSlots.empty()) manager.Reclaim();
}

// ---- starting -------------------------------------------------------------------------------

std::uint32_t TweenManager::Acquire(TweenKind kind, const TweenTarget& target, float duration, void* context) {
    std::uint32_t i;
    if (!freeSlots.empty()) {
        i = freeSlots.back();
        freeSlots.pop_back();
    } else {
        i = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        details.emplace_back();
    }
    TweenSlot& s = slots[i];
    s = TweenSlot{};
    s.context = context;
    s.life = target.life.get();
    s.flags = TweenFlag::ACTIVE;
    s.kind = kind;
    SetEase(i, Easing::DEFAULT);
    order.push_back(i);
    TweenDetail& d = details[i];
    d.life = target.life;
    d.key = target.key;
    d.born = pass;
    SetDuration(i, duration);
    return i;
}

void TweenManager::SetEase(std::uint32_t i, Ease ease) {
    TweenSlot& s = slots[i];
    s.ease = ease;
    const bool inlineCurve = s.kind == TweenKind::FLOAT && (ease == Ease::OUT_QUAD || ease == Ease::LINEAR);
    if (inlineCurve) {
        s.flags |= TweenFlag::INLINE;
    } else {
        s.flags &= static_cast<std::uint8_t>(~TweenFlag::INLINE);
    }
}

void TweenManager::SetDuration(std::uint32_t i, float duration) {
    duration = NonNegative(duration);
    details[i].duration = duration;
    slots[i].landAt = duration - LAND_EPSILON;
    slots[i].rate = duration > 0.0f ? 1.0f / duration : 0.0f;
}

Tween TweenManager::StartFloat(const TweenTarget& target, FloatAccess access, void* context, float to, float duration) {
    if (!access.get || !access.set) {
        Log::Warning("a float tween needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::FLOAT, target, duration, context);
    slots[i].set = access.set;
    slots[i].to = to;
    details[i].getFloat = access.get;
    return HandleOf(i);
}

Tween TweenManager::StartFunction(std::function<float()> getter, std::function<void(float)> setter, float to,
                                  float duration, const TweenTarget& target) {
    if (!getter || !setter) {
        Log::Warning("a float tween needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::FLOAT, target, duration, nullptr);
    TweenDetail& d = details[i];
    d.getter = std::move(getter);
    d.setter = std::move(setter);
    d.getFloat = &CallGetter;
    slots[i].context = &d;
    slots[i].set = &CallSetter;
    slots[i].to = to;
    return HandleOf(i);
}

Tween TweenManager::StartVector(const TweenTarget& target, VectorAccess access, void* context, const glm::vec3& to,
                                float duration) {
    if (!access.get || !access.set) {
        Log::Warning("a vector tween needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::VECTOR, target, duration, context);
    details[i].vector = access;
    details[i].toVector = to;
    return HandleOf(i);
}

Tween TweenManager::StartAdditive(const TweenTarget& target, VectorAccess access, void* context,
                                  const glm::vec3& offset, float duration) {
    if (!access.get || !access.set) {
        Log::Warning("an additive tween needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::ADDITIVE, target, duration, context);
    details[i].vector = access;
    details[i].toVector = offset;
    return HandleOf(i);
}

Tween TweenManager::StartRotation(const TweenTarget& target, RotationAccess access, void* context, const glm::quat& to,
                                  float duration) {
    if (!access.get || !access.set) {
        Log::Warning("a rotation tween needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::ROTATION, target, duration, context);
    details[i].rotation = access;
    // Unit targets are kept as given so the tween lands on exactly what it was asked for.
    const float length = glm::length(to);
    details[i].toRotation = std::abs(length - 1.0f) < 1e-4f ? to : glm::normalize(to);
    return HandleOf(i);
}

Tween TweenManager::StartLookAt(Object& object, const glm::vec3& worldPoint, const glm::vec3& up, float duration) {
    TweenTarget target(&object);
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::ROTATION, target, duration, &object);
    TweenDetail& d = details[i];
    d.rotation = TransformAccess::Rotation();
    d.lookAt = true;
    d.lookPoint = worldPoint;
    d.lookUp = up;
    return HandleOf(i);
}

Tween TweenManager::StartWave(const TweenTarget& target, VectorAccess access, void* context,
                              const TweenWaveShape& shape, float duration) {
    if (!access.get || !access.set) {
        Log::Warning("a punch or shake needs a getter and a setter; not started");
        return {};
    }
    if (target.Dead()) return {};
    std::uint32_t i = Acquire(TweenKind::WAVE, target, duration, context);
    details[i].vector = access;
    details[i].wave.Configure(shape, details[i].duration);
    return HandleOf(i);
}

// ---- the frame pass -------------------------------------------------------------------------

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (busy > 0) {
        Log::Warning("tween update called from inside a tween's own code; ignored");
        return;
    }
    BusyScope scope(*this);
    ++pass;
    const float scaled = NonNegative(deltaTime);
    const float unscaled = NonNegative(unscaledDeltaTime);
    const float clocks[2] = {scaled, unscaled};
    // Index loop over the size at the start: tween code run from here may grow the pool (its new
    // tweens wait for the next pass) and so move the slots; nothing holds a slot across a call.
    const std::size_t count = order.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = order[k];
        TweenSlot& s = slots[i];
        // The common case, kept free of calls but the setter: a started float tween mid-leg on
        // an inline curve. A started tween cannot have been made during this pass, so only the
        // slow path asks.
        constexpr std::uint8_t FAST = TweenFlag::ACTIVE | TweenFlag::STARTED | TweenFlag::INLINE;
        if ((s.flags & FAST) == FAST && !Dead(s.life)) {
            const float elapsed = s.elapsed + clocks[(s.flags & TweenFlag::UNSCALED) ? 1 : 0];
            s.elapsed = elapsed;
            if (elapsed < s.landAt) {
                float t = elapsed * s.rate;
                if (s.flags & TweenFlag::BACKWARD) t = 1.0f - t;
                const float eased = s.ease == Ease::LINEAR ? t : t * (2.0f - t);
                SetFloat(s, s.from + (s.to - s.from) * eased);
            } else {
                EndLeg(static_cast<std::uint32_t>(i));
            }
            continue;
        }
        UpdateSlow(static_cast<std::uint32_t>(i), scaled, unscaled);
    }
}

void TweenManager::UpdateSlow(std::uint32_t i, float scaled, float unscaled) {
    TweenSlot& s = slots[i];
    if (!(s.flags & TweenFlag::ACTIVE) || details[i].born == pass) return;
    if (Dead(s.life)) {
        Drop(i);
        return;
    }
    s.elapsed += (s.flags & TweenFlag::UNSCALED) ? unscaled : scaled;
    if (s.elapsed >= 0.0f) StepSlow(i);
}

void TweenManager::StepSlow(std::uint32_t i) {
    if (!(slots[i].flags & TweenFlag::STARTED)) {
        Begin(i);
        if (!(slots[i].flags & TweenFlag::ACTIVE)) return;
    }
    const TweenSlot& s = slots[i];
    if (s.elapsed >= s.landAt) {
        EndLeg(i);
    } else {
        Apply(i, s.elapsed * s.rate);
    }
}

// The start value is taken when the delay is over, not when the tween is made.
void TweenManager::Begin(std::uint32_t i) {
    slots[i].flags |= TweenFlag::STARTED;
    TweenDetail& d = details[i];
    void* context = slots[i].context;
    switch (slots[i].kind) {
        case TweenKind::FLOAT: {
            float from = d.getFloat(context);
            slots[i].from = from;
            break;
        }
        case TweenKind::VECTOR:
            d.fromVector = d.vector.get(context);
            break;
        case TweenKind::ROTATION:
            d.fromRotation = d.rotation.get(context);
            if (d.lookAt) {
                glm::vec3 direction = d.lookPoint - static_cast<Object*>(context)->Position();
                d.toRotation =
                    glm::length(direction) < 1e-6f ? d.fromRotation : MathUtil::LookRotation(direction, d.lookUp);
            }
            break;
        case TweenKind::ADDITIVE:
            d.fromVector = d.vector.get(context);
            d.written = d.fromVector;
            break;
        case TweenKind::WAVE:
            d.wave.Begin(d.vector.get(context));
            break;
    }
}

// `t` is the progress through the current leg in time, 0..1.
void TweenManager::Apply(std::uint32_t i, float t) {
    const TweenSlot& s = slots[i];
    const bool backward = (s.flags & TweenFlag::BACKWARD) && s.kind != TweenKind::WAVE;
    const float legT = backward ? 1.0f - t : t;
    if (s.kind == TweenKind::FLOAT) {
        SetFloat(s, s.from + (s.to - s.from) * Eased(s.ease, legT));
    } else {
        ApplyTrack(i, legT);
    }
}

void TweenManager::ApplyTrack(std::uint32_t i, float legT) {
    TweenDetail& d = details[i];
    void* context = slots[i].context;
    const Ease ease = slots[i].ease;
    switch (slots[i].kind) {
        case TweenKind::FLOAT:
            break;
        case TweenKind::VECTOR:
            d.vector.set(context, glm::mix(d.fromVector, d.toVector, Eased(ease, legT)));
            break;
        case TweenKind::ROTATION:
            d.rotation.set(context, glm::slerp(d.fromRotation, d.toRotation, Eased(ease, legT)));
            break;
        case TweenKind::ADDITIVE:
            AddOffset(i, d.toVector * Eased(ease, legT));
            break;
        case TweenKind::WAVE:
            d.vector.set(context, d.wave.ValueAt(legT, ease));
            break;
    }
}

// Assigns the end of the current leg exactly, never through the curve.
void TweenManager::ApplyLegEnd(std::uint32_t i) {
    const TweenSlot& s = slots[i];
    TweenDetail& d = details[i];
    void* context = s.context;
    const bool backward = (s.flags & TweenFlag::BACKWARD) != 0;
    switch (s.kind) {
        case TweenKind::FLOAT:
            s.set(context, backward ? s.from : s.to);
            break;
        case TweenKind::VECTOR:
            d.vector.set(context, backward ? d.fromVector : d.toVector);
            break;
        case TweenKind::ROTATION:
            d.rotation.set(context, backward ? d.fromRotation : d.toRotation);
            break;
        case TweenKind::ADDITIVE:
            AddOffset(i, backward ? glm::vec3(0.0f) : d.toVector);
            break;
        case TweenKind::WAVE:
            d.vector.set(context, d.wave.Start());
            break;
    }
}

// Whatever moved the value since this tween last wrote it (other tweens, game code) is taken into
// its base, so additive tweens combine; left alone, it lands exactly on base + offset.
void TweenManager::AddOffset(std::uint32_t i, const glm::vec3& offset) {
    TweenDetail& d = details[i];
    void* context = slots[i].context;
    d.fromVector += d.vector.get(context) - d.written;
    d.written = d.fromVector + offset;
    d.vector.set(context, d.written);
}

void TweenManager::EndLeg(std::uint32_t i) {
    TweenDetail& d = details[i];
    const bool last = d.loopsLeft >= 0 && d.loopsLeft <= 1;
    ApplyLegEnd(i);
    if (!(slots[i].flags & TweenFlag::ACTIVE)) return;  // its own setter killed it
    if (last) {
        Complete(i);
        return;
    }
    if (d.loopsLeft > 0) --d.loopsLeft;
    TweenSlot& s = slots[i];
    // The time past the end carries into the next leg so endless loops keep their pace; a frame
    // longer than a whole leg runs one leg, which also keeps zero-length loops finite.
    float carry = s.elapsed - d.duration;
    if (!(carry > 0.0f) || carry >= d.duration) carry = 0.0f;
    s.elapsed = carry;
    if (s.flags & TweenFlag::YOYO) s.flags ^= TweenFlag::BACKWARD;
    if (s.kind == TweenKind::WAVE) d.wave.Begin(d.wave.Start());
    if (carry > LAND_EPSILON) Apply(i, carry * s.rate);
}

// ---- ending ---------------------------------------------------------------------------------

// Lands on the final value at once (the last leg's end, or the current leg's for endless loops).
void TweenManager::Finish(std::uint32_t i) {
    if (Dead(slots[i].life)) {
        Drop(i);
        return;
    }
    if (!(slots[i].flags & TweenFlag::STARTED)) {
        Begin(i);
        if (!(slots[i].flags & TweenFlag::ACTIVE)) return;
    }
    TweenSlot& s = slots[i];
    const int legsAfter = details[i].loopsLeft - 1;
    if ((s.flags & TweenFlag::YOYO) && legsAfter > 0 && legsAfter % 2 == 1) s.flags ^= TweenFlag::BACKWARD;
    ApplyLegEnd(i);
    if (slots[i].flags & TweenFlag::ACTIVE) Complete(i);
}

void TweenManager::Complete(std::uint32_t i) {
    // Moved out first: the action may start tweens, kill this one's siblings, or destroy things.
    std::function<void()> action = std::move(details[i].onComplete);
    details[i].onComplete = nullptr;
    Drop(i);
    if (action) action();
}

void TweenManager::Drop(std::uint32_t i) {
    if (!(slots[i].flags & TweenFlag::ACTIVE)) return;
    slots[i].flags = 0;
    endedSlots.push_back(i);
}

void TweenManager::Reclaim() {
    // Destroying a detail destroys the user's functions; their destructors may call back in.
    ++busy;
    std::erase_if(order, [this](std::uint32_t i) { return !(slots[i].flags & TweenFlag::ACTIVE); });
    for (std::size_t k = 0; k < endedSlots.size(); ++k) {
        std::uint32_t i = endedSlots[k];
        std::uint32_t next = details[i].generation + 1;
        details[i] = TweenDetail{};
        details[i].generation = next;
        slots[i] = TweenSlot{};
        freeSlots.push_back(i);
    }
    endedSlots.clear();
    --busy;
}

int TweenManager::KillTarget(const TweenTarget& target, bool complete) {
    if (!target.key) return 0;
    BusyScope scope(*this);
    // Mark first, then end: tweens started by the completion actions are not part of the kill.
    for (std::uint32_t i : order)
        if ((slots[i].flags & TweenFlag::ACTIVE) && details[i].key == target.key) slots[i].flags |= TweenFlag::MARKED;
    int ended = 0;
    // By position: completion actions may start tweens, which join the end of the order.
    const std::size_t count = order.size();
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t i = order[k];
        if (!(slots[i].flags & TweenFlag::MARKED)) continue;
        slots[i].flags &= static_cast<std::uint8_t>(~TweenFlag::MARKED);
        ++ended;
        if (complete) {
            Finish(static_cast<std::uint32_t>(i));
        } else {
            Drop(static_cast<std::uint32_t>(i));
        }
    }
    return ended;
}

void TweenManager::KillAll() {
    BusyScope scope(*this);
    for (std::size_t i = 0; i < slots.size(); ++i) Drop(static_cast<std::uint32_t>(i));
}

int TweenManager::CountTarget(const TweenTarget& target) const {
    if (!target.key) return 0;
    int n = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if ((slots[i].flags & TweenFlag::ACTIVE) && details[i].key == target.key) ++n;
    return n;
}

std::size_t TweenManager::PlayingCount() const {
    std::size_t n = 0;
    for (const TweenSlot& s : slots)
        if (s.flags & TweenFlag::ACTIVE) ++n;
    return n;
}

bool TweenManager::Alive(std::uint32_t slot, std::uint32_t generation) const {
    return slot < slots.size() && details[slot].generation == generation && (slots[slot].flags & TweenFlag::ACTIVE);
}

}  // namespace engine
