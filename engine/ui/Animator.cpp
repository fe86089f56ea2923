/*
 * Plays a state by sampling its tracks against a clock and writing the results to scene objects.
 * Starting a state finds the target of each track and records the value it has at that moment.
 * Updates then advance the clock and write fresh samples, until a state that does not loop reaches
 * its duration, takes its closing values and sends its message. All of this shares one `run`
 * block, in which the bindings lie parallel to the state's tracks and are matched to them by
 * index.
 */
#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/time/Time.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiGroup.h"

namespace engine {

// Drops the current state, its bindings and any pending play. Nothing starts here: updates do
// nothing until Play, JumpToEnd or the next enable picks a state.
void Animator::SetController(std::shared_ptr<const UiAnimation> animation) {
    // Copied before the move below, which leaves `animation` empty.
    const std::string path = animation ? animation->Name() : std::string();
    controller.Reset(path, std::move(animation));
    *run = Run{};
}

// Null covers both a missing controller and an unknown name; the warning tells the two apart.
const UiAnimationState* Animator::FindOrWarn(std::string_view stateName) const {
    const UiAnimation* animation = controller.Get();
    const UiAnimationState* state = animation ? animation->Find(stateName) : nullptr;
    if (!state)
        Log::Warning("animator on '" + (ObjectPtr() ? GetObject().name : std::string("?")) + "': no state '" +
                     std::string(stateName) + "' in " +
                     (animation ? "'" + animation->Name() + "'" : "its missing controller"));
    return state;
}

bool Animator::Play(std::string_view stateName) {
    const UiAnimationState* state = FindOrWarn(stateName);
    if (!state) return false;
    PlayState(*state);
    // The state is set up even while disabled, and the flag then stops OnEnable from replacing it
    // with the default. Played while active, the flag stays false, so a later disable and enable
    // starts the default state again.
    run->pendingPlay = !IsActiveAndEnabled();
    return true;
}

bool Animator::JumpToEnd(std::string_view stateName) {
    const UiAnimationState* state = FindOrWarn(stateName);
    if (!state) return false;
    // This also records start values and writes the pose at time 0, which the Apply below replaces
    // with the end pose. Finish is bypassed, so no message goes out.
    PlayState(*state);
    run->time = state->duration;
    run->ended = true;
    Apply();
    // Enabled later, it keeps this end instead of starting its default state.
    run->pendingPlay = !IsActiveAndEnabled();
    return true;
}

bool Animator::HasState(std::string_view stateName) const {
    const UiAnimation* animation = controller.Get();
    return animation && animation->Find(stateName);
}

const std::string& Animator::CurrentState() const {
    // The result is a reference, so the "no state" answer needs a string that outlives the call.
    static const std::string none;
    return run->state ? run->state->name : none;
}

bool Animator::IsPlaying() const { return run->state && !run->ended; }

void Animator::OnEnable() {
    // Used up by one enable: the next one falls through to the default state unless Play or
    // JumpToEnd is called while disabled again.
    if (run->pendingPlay) {
        run->pendingPlay = false;
        return;
    }
    const UiAnimation* animation = controller.Get();
    if (!animation) return;
    const std::string& name = defaultState.empty() ? animation->DefaultState() : defaultState;
    if (!name.empty()) Play(name);
}

void Animator::PlayState(const UiAnimationState& state) {
    Run& r = *run;
    // `state` is a raw pointer into the animation, so the run holds its own share to keep it valid
    // while bound.
    r.animation = controller.Shared();
    r.state = &state;
    r.time = 0.0f;
    r.ended = false;
    r.bindings.clear();
    // Start values are read for all tracks before Apply writes anything. Restarting halfway
    // through therefore starts from the values shown now, not from those of the first run.
    for (const UiAnimationTrack& track : state.tracks) {
        Object* target = track.target.empty() ? ObjectPtr() : (ObjectPtr() ? GetObject().Find(track.target) : nullptr);
        if (!target)
            Log::Warning("animator on '" + (ObjectPtr() ? GetObject().name : std::string("?")) + "', state '" +
                         state.name + "': no object '" + track.target + "' to animate");
        // A missing target still gets an entry. Skipping it would shift later bindings onto the
        // wrong tracks.
        r.bindings.push_back({Ref<Object>(target), target ? Read(*target, track.property) : glm::vec3(0.0f)});
    }
    // Shows the state at time 0 at once instead of leaving the old pose up until the next update.
    Apply();
}

void Animator::Update() {
    Run& r = *run;
    if (!r.state || r.ended) return;
    r.time += unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    if (r.time >= r.state->duration) {
        // A looping state of zero length is treated as ended, because fmod by zero gives NaN.
        if (r.state->loop && r.state->duration > 0.0f) {
            // Keeps the overshoot so loops do not drift: with a duration of 2, a time of 2.3
            // continues at 0.3.
            r.time = std::fmod(r.time, r.state->duration);
        } else {
            Finish();
            return;
        }
    }
    Apply();
}

void Animator::Finish() {
    Run& r = *run;
    // Set back to the exact duration, so the held pose does not depend on how far the last frame
    // overshot.
    r.time = r.state->duration;
    // Set before the message goes out, so a receiver asking IsPlaying gets false, and one calling
    // Play can clear it again without this method overwriting it.
    r.ended = true;
    Apply();
    // The receiver may play another state or swap the controller: the name is copied first and
    // nothing of this run is used after the call.
    const std::string message = r.state->onEnd;
    if (!message.empty()) GetObject().SendMessage(message);
}

void Animator::Apply() {
    const Run& r = *run;
    for (std::size_t i = 0; i < r.state->tracks.size() && i < r.bindings.size(); ++i) {
        Object* target = r.bindings[i].target.Get();
        // Targets that were not found, or no longer resolve, are skipped while the other tracks go
        // on.
        if (!target) continue;
        const UiAnimationTrack& track = r.state->tracks[i];
        Write(*target, track.property, UiAnimation::Sample(track, r.time, r.bindings[i].start));
    }
}

// Single-number properties travel in x, the rest of the vector being 0; Write expects the same
// packing.
glm::vec3 Animator::Read(Object& target, UiAnimationProperty property) {
    switch (property) {
        case UiAnimationProperty::SCALE:
            return target.LocalScale();
        case UiAnimationProperty::POSITION:
            return target.LocalPosition();
        case UiAnimationProperty::ROTATION: {
            // Read as the signed angle nearest to 0, so a key of -30 is reached the short way.
            float z = target.LocalEulerAngles().z;
            if (z > 180.0f) z -= 360.0f;
            return {z, 0.0f, 0.0f};
        }
        case UiAnimationProperty::ALPHA:
            // A group takes precedence over a graphic on the same object. Write uses the same
            // order, so the alpha recorded is the one that gets animated.
            if (auto* group = target.GetComponent<UiGroup>()) return {group->alpha, 0.0f, 0.0f};
            if (auto* graphic = target.GetComponent<UiGraphic>()) return {graphic->alpha, 0.0f, 0.0f};
            return {1.0f, 0.0f, 0.0f};
    }
    return glm::vec3(0.0f);
}

void Animator::Write(Object& target, UiAnimationProperty property, const glm::vec3& value) {
    switch (property) {
        case UiAnimationProperty::SCALE:
            target.SetLocalScale(value);
            break;
        case UiAnimationProperty::POSITION: {
            // Tracks move x and y; the object's own depth is kept.
            const glm::vec3 p = target.LocalPosition();
            target.SetLocalPosition({value.x, value.y, p.z});
            break;
        }
        case UiAnimationProperty::ROTATION: {
            // The angle arrives in x and goes to z, leaving the other two angles as they were.
            glm::vec3 euler = target.LocalEulerAngles();
            euler.z = value.x;
            target.SetLocalEulerAngles(euler);
            break;
        }
        case UiAnimationProperty::ALPHA:
            if (auto* group = target.GetComponent<UiGroup>())
                group->alpha = value.x;
            else if (auto* graphic = target.GetComponent<UiGraphic>())
                graphic->alpha = value.x;
            break;
    }
}

}  // namespace engine
