#pragma once
#include "engine/physics/OrientedBox.h"
#include "engine/physics/TriggerVolume.h"

namespace engine {

// A box trigger volume: `size` is the full edge length on each local axis before the object's
// scale; the box turns with the object's world rotation.
class BoxVolume : public TriggerVolume {
    SALVO_COMPONENT(BoxVolume)
public:
    BoxVolume() = default;

    glm::vec3 size{1.0f};

    WorldShape GetWorldShape() const override { return WorldBox(); }
    OrientedBox WorldBox() const;
};

}  // namespace engine
