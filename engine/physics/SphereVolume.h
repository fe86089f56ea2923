#pragma once
#include "engine/physics/Sphere.h"
#include "engine/physics/TriggerVolume.h"

namespace engine {

// A spherical trigger volume. The radius grows with the object's largest world scale axis, so a
// sphere stays a sphere under any scale.
class SphereVolume : public TriggerVolume {
    SALVO_COMPONENT(SphereVolume)
public:
    SphereVolume() = default;

    float radius = 0.5f;

    WorldShape GetWorldShape() const override { return WorldSphere(); }
    Sphere WorldSphere() const;
};

}  // namespace engine
