/*
 * Ties a volume's place in Physics to its life on an object and turns its settings into values a
 * step can use. Attached registers through the object's scene and engine, while Detached and the
 * destructor unregister only if `physics` is set. The settings are plain public fields, so a bad
 * layer is caught when read, not when set.
 */
#include "engine/physics/TriggerVolume.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"

namespace engine {

TriggerVolume::~TriggerVolume() {
    if (physics) physics->Unregister(*this);
}

bool TriggerVolume::IsActive() const {
    const Object* object = ObjectPtr();
    return enabled && object && !IsBeingDestroyed() && !object->IsBeingDestroyed() && object->ActiveInHierarchy();
}

int TriggerVolume::EffectiveLayer() const {
    if (layer >= 0 && layer < LAYERS) return layer;
    WarnOnce("layer " + std::to_string(layer) + " is not 0 to 31; 0 is used");
    return 0;
}

// Bit n stands for layer n: `ignores` of {1, 3} gives 2 + 8 = 10, and a repeated entry changes
// nothing.
std::uint32_t TriggerVolume::IgnoredLayers() const {
    std::uint32_t mask = 0;
    for (int ignored : ignores) {
        if (ignored >= 0 && ignored < LAYERS)
            mask |= std::uint32_t{1} << ignored;
        else
            WarnOnce("ignores layer " + std::to_string(ignored) + ", which is not 0 to 31; left out");
    }
    return mask;
}

void TriggerVolume::Attached() { GetObject().GetScene().GetEngine().GetPhysics().Register(*this); }

void TriggerVolume::Detached() {
    if (physics) physics->Unregister(*this);
}

void TriggerVolume::WarnOnce(std::string_view problem) const {
    if (warned) return;
    warned = true;
    const Object* object = ObjectPtr();
    Log::Warning(std::string(TypeName()) + " on '" + (object ? object->name : std::string("?")) +
                 "': " + std::string(problem));
}

}  // namespace engine
