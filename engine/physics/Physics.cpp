/*
 * Turns registered volumes into enter calls and answers sphere and line queries. FixedStep copies
 * the live volumes into per-layer proxies, lets the broad phase propose box pairs, confirms them
 * on exact shapes, then compares the sorted result with the previous set to find new pairs. Hooks
 * run last, from a separate list of references, because they may destroy volumes or start another
 * step. The queries bypass the proxies and test the volumes' present shapes one by one.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Intersection.h"
#include "engine/physics/TriggerVolume.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

bool InHierarchyOf(const Object* object, const Object* root) {
    for (const Object* o = object; o; o = o->Parent())
        if (o == root) return true;
    return false;
}

}  // namespace

// The list does not own its volumes, so they may outlive it; a cleared pointer also lets another
// Physics take them, as Register turns away a volume that already has one.
Physics::~Physics() {
    for (TriggerVolume* volume : volumes) volume->physics = nullptr;
}

void Physics::Register(TriggerVolume& volume) {
    if (volume.physics) return;
    volume.physics = this;
    // Ids rise from 1 and are not reused, so they record registration order and an old pair cannot
    // match a newer volume.
    volume.id = nextId++;
    volume.slot = volumes.size();
    volumes.push_back(&volume);
    // A step's buffers grow here, as a volume joins (a shell or hull appearing), not in a later step.
    proxies.reserve(volumes.size());
    Layer& layer = layers[static_cast<std::size_t>(volume.EffectiveLayer())];
    layer.members.reserve(volumes.size());
    layer.bounds.reserve(volumes.size());
    broadPhase.Reserve(volumes.size());
    current.reserve(volumes.size());
    overlaps.reserve(volumes.size());
    spareEntered.reserve(volumes.size());
    spareTargets.reserve(MIN_TARGETS);
}

void Physics::Unregister(TriggerVolume& volume) {
    if (volume.physics != this) return;
    const std::uint64_t id = volume.id;
    // Erasing in place keeps the remaining keys sorted, which IsOverlapping and TakeEntered depend
    // on.
    std::erase_if(overlaps, [id](const PairKey& k) { return k.low == id || k.high == id; });
    // The last volume fills the gap: taking A from A, B, C leaves C, B, with C's slot now 0. If
    // the volume is itself the last, it is simply popped.
    volumes[volume.slot] = volumes.back();
    volumes[volume.slot]->slot = volume.slot;
    volumes.pop_back();
    volume.physics = nullptr;
    volume.id = 0;
}

Physics::PairKey Physics::KeyOf(const TriggerVolume& a, const TriggerVolume& b) {
    return {std::min(a.id, b.id), std::max(a.id, b.id)};
}

bool Physics::IsOverlapping(const TriggerVolume& a, const TriggerVolume& b) const {
    if (a.physics != this || b.physics != this) return false;
    return std::binary_search(overlaps.begin(), overlaps.end(), KeyOf(a, b));
}

void Physics::FixedStep(Scene& scene) {
    GatherProxies(scene);
    FindOverlaps();
    // The set is updated before any hook runs: hooks that query it see this step's overlaps.
    std::vector<Entered> entered = std::move(spareEntered);
    TakeEntered(entered);
    for (const Entered& pair : entered) {
        CallEnter(pair.first, pair.second, pair);
        CallEnter(pair.second, pair.first, pair);
    }
    entered.clear();
    spareEntered = std::move(entered);
}

void Physics::GatherProxies(const Scene& scene) {
    proxies.clear();
    for (Layer& layer : layers) {
        layer.members.clear();
        layer.bounds.clear();
        layer.meets = 0;
    }
    usedLayers = 0;
    for (TriggerVolume* volume : volumes) {
        if (!volume->IsActive() || &volume->GetObject().GetScene() != &scene) continue;
        WorldShape shape = volume->GetWorldShape();
        Aabb box = BoundsOf(shape);
        // Without a proxy the volume loses its pairs this step, so they enter again once its box
        // is finite and still touching.
        if (!box.IsFinite()) continue;
        const int layerIndex = volume->EffectiveLayer();
        const std::uint32_t ignores = volume->IgnoredLayers();
        Layer& layer = layers[static_cast<std::size_t>(layerIndex)];
        // Position k in members and in bounds is the same volume, which is how AddContacts reads
        // the broad phase's indices.
        layer.members.push_back(static_cast<std::uint32_t>(proxies.size()));
        layer.bounds.push_back(box);
        // A union over the members: if one ignores only layer 0 and another only layer 1, the
        // layer meets all 32. It can rule out a pair of layers but not accept a pair of volumes,
        // so AddContacts checks the masks again.
        layer.meets |= ~ignores;
        usedLayers |= std::uint32_t{1} << layerIndex;
        proxies.push_back({volume, volume->ObjectPtr(), shape, layerIndex, ignores});
    }
}

bool Physics::LayersMeet(int a, int b) const {
    return ((layers[static_cast<std::size_t>(a)].meets >> b) & 1u) &&
           ((layers[static_cast<std::size_t>(b)].meets >> a) & 1u);
}

void Physics::FindOverlaps() {
    current.clear();
    for (int a = 0; a < TriggerVolume::LAYERS; ++a) {
        if (!((usedLayers >> a) & 1u)) continue;
        const Layer& first = layers[static_cast<std::size_t>(a)];
        if (LayersMeet(a, a)) AddContacts(broadPhase.FindPairs(first.bounds), first, first);
        for (int b = a + 1; b < TriggerVolume::LAYERS; ++b) {
            if (!((usedLayers >> b) & 1u) || !LayersMeet(a, b)) continue;
            const Layer& second = layers[static_cast<std::size_t>(b)];
            AddContacts(broadPhase.FindPairsBetween(first.bounds, second.bounds), first, second);
        }
    }
    // The broad phase gives pairs in no set order; sorting by key lets TakeEntered merge and
    // IsOverlapping search, and makes the order of hooks repeatable.
    std::sort(current.begin(), current.end(), [](const Contact& x, const Contact& y) { return x.key < y.key; });
}

void Physics::AddContacts(const std::vector<BroadPhase::IndexPair>& pairs, const Layer& first, const Layer& second) {
    for (auto [m, n] : pairs) {
        const std::uint32_t i = first.members[m];
        const std::uint32_t j = second.members[n];
        const Proxy& a = proxies[i];
        const Proxy& b = proxies[j];
        if (a.object == b.object || ((a.ignores >> b.layer) & 1u) || ((b.ignores >> a.layer) & 1u)) continue;
        if (!Intersection::Overlaps(a.shape, b.shape)) continue;
        // With id 7 for `a` and 3 for `b`, the key is (3, 7) and low takes j, so both indices
        // follow the key.
        bool aFirst = a.volume->id < b.volume->id;
        current.push_back({KeyOf(*a.volume, *b.volume), aFirst ? i : j, aFirst ? j : i});
    }
}

// Walks two sorted lists side by side. With 1-2 and 1-5 held before and 1-4 and 1-5 found now, 1-2
// is passed over, 1-4 is new and 1-5 is matched; the set then becomes 1-4 and 1-5.
void Physics::TakeEntered(std::vector<Entered>& entered) {
    entered.clear();
    auto before = overlaps.begin();
    for (const Contact& contact : current) {
        while (before != overlaps.end() && *before < contact.key) ++before;
        if (before != overlaps.end() && *before == contact.key) continue;
        entered.push_back(
            {Ref<TriggerVolume>(proxies[contact.low].volume), Ref<TriggerVolume>(proxies[contact.high].volume)});
    }
    overlaps.clear();
    for (const Contact& contact : current) overlaps.push_back(contact.key);
}

// Shapes are not tested again: a pair that a hook has moved apart still gets its remaining calls,
// while a destroyed or inactive side ends them.
bool Physics::StillTouching(const Entered& pair) {
    return pair.first && pair.second && pair.first->IsActive() && pair.second->IsActive();
}

void Physics::CallEnter(const Ref<TriggerVolume>& self, const Ref<TriggerVolume>& other, const Entered& pair) {
    if (!StillTouching(pair)) return;
    // Hooks may add components to this object: call only the behaviours present now.
    std::vector<Ref<Behaviour>> targets = std::move(spareTargets);
    targets.clear();
    for (const auto& component : self->GetObject().Components())
        if (auto* behaviour = KindCast<Behaviour>(component.get(), Component::KIND_BEHAVIOUR))
            targets.emplace_back(behaviour);
    for (const Ref<Behaviour>& target : targets) {
        // An earlier hook may have destroyed or deactivated either side.
        if (!StillTouching(pair)) break;
        Behaviour* behaviour = target.Get();
        if (!behaviour || behaviour->IsBeingDestroyed() || !behaviour->IsActiveAndEnabled()) continue;
        behaviour->OnTriggerEnter(other->GetObject());
    }
    targets.clear();
    spareTargets = std::move(targets);
}

std::vector<TriggerVolume*> Physics::OverlapSphere(const glm::vec3& point, float radius) const {
    std::vector<TriggerVolume*> found;
    if (!std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("OverlapSphere: the radius must be a number of at least 0");
        return found;
    }
    const Sphere probe{point, radius};
    const WorldShape probeShape = probe;
    for (TriggerVolume* volume : volumes)
        if (volume->IsActive() && Intersection::Overlaps(probeShape, volume->GetWorldShape())) found.push_back(volume);
    // Unregister reorders the list, so registration order has to be restored by id.
    std::sort(found.begin(), found.end(), [](const TriggerVolume* a, const TriggerVolume* b) { return a->id < b->id; });
    return found;
}

std::optional<RaycastHit> Physics::Linecast(const glm::vec3& from, const glm::vec3& to, const Object* ignore) const {
    std::optional<RaycastHit> best;
    // Larger than 1, the end of the segment, so the first hit wins on distance and bestVolume is
    // set before the tie test reads its id.
    float bestFraction = 2.0f;
    const TriggerVolume* bestVolume = nullptr;
    for (TriggerVolume* volume : volumes) {
        if (!volume->IsActive() || (ignore && InHierarchyOf(volume->ObjectPtr(), ignore))) continue;
        std::optional<SegmentHit> hit = Intersection::Segment(from, to, volume->GetWorldShape());
        if (!hit) continue;
        // Equal distances go to the earlier volume, so the answer does not depend on list order.
        bool better = hit->fraction < bestFraction || (hit->fraction == bestFraction && volume->id < bestVolume->id);
        if (!better) continue;
        bestFraction = hit->fraction;
        bestVolume = volume;
        best = RaycastHit{volume, volume->ObjectPtr(), from + hit->fraction * (to - from), hit->normal,
                          hit->fraction * glm::length(to - from)};
    }
    return best;
}

std::optional<RaycastHit> Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                           const Object* ignore) const {
    float length = glm::length(direction);
    // The negated comparisons also turn away NaN, which fails any ordering test.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) {
        Log::Warning("Raycast: needs a non-zero direction and a finite distance of at least 0");
        return std::nullopt;
    }
    // Dividing by the length makes maxDistance a world distance: direction (0, 0, 2) with distance
    // 5 ends 5 units along z, not 10.
    return Linecast(origin, origin + direction / length * maxDistance, ignore);
}

}  // namespace engine
