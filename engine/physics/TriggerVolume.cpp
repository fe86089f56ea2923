/*
 * Ties a volume's registration to its time on a live object: attaching registers it with the
 * engine's Physics, and detaching or destruction unregisters it. Physics sets and clears the
 * pointer they share, so null means there is nothing to undo.
 */
#include "engine/physics/TriggerVolume.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

namespace engine {

TriggerVolume::~TriggerVolume() {
    // Does nothing after Detached, which has already led to a null pointer.
    if (physics) physics->Unregister(*this);
}

bool TriggerVolume::IsActive() const {
    const Object* object = ObjectPtr();
    return enabled && object && !IsBeingDestroyed() && !object->IsBeingDestroyed() && object->ActiveInHierarchy();
}

void TriggerVolume::Attached() { GetObject().GetScene().GetEngine().GetPhysics().Register(*this); }

void TriggerVolume::Detached() {
    if (physics) physics->Unregister(*this);
}

void TriggerVolume::WarnOnce(std::string_view problem) const {
    if (warned) return;
    // Mutable, so const shape queries repeated every step can still limit themselves to one
    // warning.
    warned = true;
    const Object* object = ObjectPtr();
    Log::Warning(std::string(TypeName()) + " on '" + (object ? object->name : std::string("?")) +
                 "': " + std::string(problem));
}

}  // namespace engine
