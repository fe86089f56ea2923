/*
 * Connects a behaviour to the scene that runs it and to the routine scheduler, and delivers named
 * messages to its receivers. The base Update and LateUpdate clear their own flag, so a class
 * without such a hook leaves that pass's list after one call. Calls that need the scene test
 * ObjectPtr first, because a behaviour may not be attached yet.
 */
#include "engine/scene/Behaviour.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() {
    hasUpdate = false;
    if (ObjectPtr()) GetObject().GetScene().RefreshUpdateLists(*this);
}

void Behaviour::LateUpdate() {
    hasLateUpdate = false;
    if (ObjectPtr()) GetObject().GetScene().RefreshUpdateLists(*this);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    if (ObjectPtr()) GetObject().GetScene().RefreshBehaviour(*this);
}

// Only the object has to be active: a disabled behaviour on an active object may still start
// routines.
RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!ObjectPtr() || !GetObject().ActiveInHierarchy() || IsBeingDestroyed() || GetObject().IsBeingDestroyed()) {
        Log::Warning(std::string("cannot start a routine on ") + TypeName() + " of '" +
                     (ObjectPtr() ? GetObject().name : std::string("?")) + "': the object is inactive");
        return {};
    }
    return GetObject().GetScene().GetEngine().Routines().Start(this, ObjectPtr(), std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle& handle) { handle.Stop(); }

void Behaviour::StopAllRoutines() {
    if (ObjectPtr()) GetObject().GetScene().GetEngine().Routines().StopAllOf(this);
}

bool Behaviour::ReceiveMessage(const std::string& name, const std::any* arg) {
    bool found = false;
    for (std::size_t i = 0; i < receivers.size(); ++i) {
        const Receiver& r = receivers[i];
        if (r.name != name) continue;
        found = true;
        // The types must match exactly, so an int sent to a float receiver is refused. The
        // unchecked any_cast in RegisterMessage relies on this test. A refused call still counts
        // as found.
        if (r.argType && (!arg || arg->type() != *r.argType)) {
            Log::Error("message '" + name + "' to " + TypeName() + " needs an argument of type " + r.argType->name() +
                       (arg ? std::string(", got ") + arg->type().name() : ", got none"));
            continue;
        }
        r.call(arg);
    }
    return found;
}

}  // namespace engine
