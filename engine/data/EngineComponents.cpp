/*
 * Binds JSON keys to the members of the two collision volume types and registers those types under
 * their template names. Module start-up does this first, then adds the template kind to the store,
 * tied to the same registry.
 */
#include "engine/data/EngineComponents.h"

#include "engine/data/ResourceStore.h"
#include "engine/data/TemplateKind.h"

#include "engine/physics/BoxVolume.h"
#include "engine/physics/SphereVolume.h"

namespace engine {
namespace {

template <class T>
void RegisterVolume(ComponentRegistry& registry, const FieldTable& fields) {
    // Checking first keeps a repeated start-up from drawing the name-taken warning.
    if (registry.Find(T::TYPE_NAME)) return;
    // The final false marks a plain component, so "enabled" reaches a volume as an ordinary field
    // of its table.
    registry.Register(
        T::TYPE_NAME, []() -> std::unique_ptr<Component> { return std::make_unique<T>(); }, fields, false);
}

}  // namespace

const FieldTable& EngineComponents::SphereVolumeFields() {
    // Static because registry entries keep a pointer to the table, not a copy.
    static const FieldTable table{MakeField<SphereVolume>("center", &SphereVolume::center),
                                  MakeField<SphereVolume>("enabled", &SphereVolume::enabled),
                                  MakeField<SphereVolume>("layer", &SphereVolume::layer),
                                  MakeField<SphereVolume>("ignores", &SphereVolume::ignores),
                                  MakeField<SphereVolume>("radius", &SphereVolume::radius)};
    return table;
}

const FieldTable& EngineComponents::BoxVolumeFields() {
    static const FieldTable table{
        MakeField<BoxVolume>("center", &BoxVolume::center), MakeField<BoxVolume>("enabled", &BoxVolume::enabled),
        MakeField<BoxVolume>("layer", &BoxVolume::layer), MakeField<BoxVolume>("ignores", &BoxVolume::ignores),
        MakeField<BoxVolume>("size", &BoxVolume::size)};
    return table;
}

void EngineComponents::Register(ComponentRegistry& registry) {
    RegisterVolume<SphereVolume>(registry, SphereVolumeFields());
    RegisterVolume<BoxVolume>(registry, BoxVolumeFields());
}

void RegisterDataModule(ComponentRegistry& registry, ResourceStore& store) {
    EngineComponents::Register(registry);
    // A store that already has the kind keeps the registry it was first given.
    if (!store.HasKind(TemplateKind::NAME)) TemplateKind::Register(store, registry);
}

}  // namespace engine
