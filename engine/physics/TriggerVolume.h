#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/WorldShape.h"
#include "engine/scene/Component.h"

namespace engine {

class Physics;

// A trigger volume: a shape on an object that reports when it starts to overlap another one.
// Registered with the engine's Physics while its object is live. Its state (enabled, transform,
// size) is read at every fixed step, so a change made between two steps is seen at the next one.
class TriggerVolume : public Component {
public:
    ~TriggerVolume() override;

    // Offset of the shape's centre in the object's own space (scaled and rotated with it).
    glm::vec3 center{0.0f};
    bool enabled = true;
    // Volumes are sorted into layers (0 to 31). Two volumes are paired unless either lists the
    // other's layer in `ignores`: hulls that never act on each other skip the pair tracking (a heap of
    // them would otherwise make a step quadratic).
    int layer = 0;
    std::vector<int> ignores;

    static constexpr int LAYERS = 32;

    // Enabled, on an object active in the hierarchy, and neither being destroyed.
    bool IsActive() const;
    // The shape placed in the world by the object's current transform.
    virtual WorldShape GetWorldShape() const = 0;
    // `layer` as the step uses it (0 if out of range) and `ignores` as a mask of layers; bad values
    // warn once.
    int EffectiveLayer() const;
    std::uint32_t IgnoredLayers() const;
    // Unique for each registration, so that a volume that leaves and joins again is a new volume
    // to the pair tracking; 0 while not registered.
    std::uint64_t Id() const { return id; }

protected:
    TriggerVolume() = default;
    // Copies the settings; the copy registers on its own when it joins a live object.
    TriggerVolume(const TriggerVolume& other)
        : Component(other), center(other.center), enabled(other.enabled), layer(other.layer), ignores(other.ignores) {}
    void Attached() override;
    void Detached() override;
    // Bad values come from templates: one warning per volume, then the volume goes on.
    void WarnOnce(std::string_view problem) const;

private:
    friend class Physics;
    Physics* physics = nullptr;
    std::uint64_t id = 0;
    std::size_t slot = 0;
    mutable bool warned = false;
};

}  // namespace engine
