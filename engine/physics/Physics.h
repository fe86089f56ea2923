#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Aabb.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/Ref.h"

namespace engine {

class Behaviour;
class Object;
class Scene;
class TriggerVolume;

// Trigger volumes and the world gravity.
//
// FixedStep finds every overlapping pair of active volumes on different objects and, for each pair
// that did not overlap at the previous step, calls OnTriggerEnter on the active behaviours of both
// objects (lower-registered volume's object first). A pair leaves the overlapping set as soon as
// a step finds it apart, inactive, disabled or destroyed, so meeting again fires again. Volumes of
// layers that ignore each other are never paired (TriggerVolume::layer and ignores); the broad phase
// runs per layer and per pair of layers that meet, so a heap of volumes of one self-ignoring layer
// costs a step only what they meet on other layers.
class Physics {
public:
    Physics() = default;
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    void FixedStep(Scene& scene);

    // Active volumes overlapping the sphere (touching counts), in registration order.
    std::vector<TriggerVolume*> OverlapSphere(const glm::vec3& point, float radius) const;
    // The first active volume the segment meets; a volume holding `from` is met at distance 0.
    // Volumes on `ignore` and its descendants are passed through.
    std::optional<RaycastHit> Linecast(const glm::vec3& from, const glm::vec3& to,
                                       const Object* ignore = nullptr) const;
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                      const Object* ignore = nullptr) const;

    std::size_t VolumeCount() const { return volumes.size(); }
    // Pairs found overlapping at the last fixed step.
    std::size_t OverlapCount() const { return overlaps.size(); }
    bool IsOverlapping(const TriggerVolume& a, const TriggerVolume& b) const;

    // Called by trigger volumes as they join and leave live objects.
    void Register(TriggerVolume& volume);
    void Unregister(TriggerVolume& volume);

private:
    struct PairKey {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    struct Proxy {
        TriggerVolume* volume;
        const Object* object;
        WorldShape shape;
        int layer;
        std::uint32_t ignores;  // a mask of layers
    };
    // The proxies on one layer this step: their indices in `proxies` and their bounds.
    struct Layer {
        std::vector<std::uint32_t> members;
        std::vector<Aabb> bounds;
        std::uint32_t meets = 0;  // layers that at least one member does not ignore
    };
    // An overlapping pair found this step: its key and the proxies of key.low and key.high.
    struct Contact {
        PairKey key;
        std::uint32_t low;
        std::uint32_t high;
    };
    struct Entered {
        Ref<TriggerVolume> first;
        Ref<TriggerVolume> second;
    };
    static PairKey KeyOf(const TriggerVolume& a, const TriggerVolume& b);
    static bool StillTouching(const Entered& pair);
    void CallEnter(const Ref<TriggerVolume>& self, const Ref<TriggerVolume>& other, const Entered& pair);

    void GatherProxies(const Scene& scene);
    void FindOverlaps();
    bool LayersMeet(int a, int b) const;
    void AddContacts(const std::vector<BroadPhase::IndexPair>& pairs, const Layer& a, const Layer& b);
    void TakeEntered(std::vector<Entered>& entered);

    std::vector<TriggerVolume*> volumes;
    std::vector<PairKey> overlaps;  // sorted
    std::uint64_t nextId = 1;

    // Scratch buffers of FixedStep, kept to avoid allocating every step.
    std::vector<Proxy> proxies;
    std::array<Layer, 32> layers;
    std::uint32_t usedLayers = 0;
    std::vector<Contact> current;
    // Lent out while hooks run (a hook may start another step) and given back after.
    std::vector<Entered> spareEntered;
    std::vector<Ref<Behaviour>> spareTargets;
    static constexpr std::size_t MIN_TARGETS = 8;
    BroadPhase broadPhase;
};

}  // namespace engine
