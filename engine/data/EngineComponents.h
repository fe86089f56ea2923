#pragma once
#include "engine/data/ComponentRegistry.h"

namespace engine {

// Makes the core engine's components known to templates, with their field tables:
//   SphereVolume  center vec3 [0,0,0], enabled bool true, radius float 0.5
//   BoxVolume     center vec3 [0,0,0], enabled bool true, size vec3 [1,1,1]
// The core library cannot see this one, so the tables are written here. The app calls Register at
// start-up; tools and tests that read templates naming these types call it too. Types already
// registered are skipped, so a second call is harmless.
class EngineComponents {
public:
    static void Register(ComponentRegistry& registry = ComponentRegistry::Global());
    static const FieldTable& SphereVolumeFields();
    static const FieldTable& BoxVolumeFields();
};

class ResourceStore;

// The data module's start-up: the core's component types in `registry` and the "template" kind on
// `store`, its templates naming the types of `registry` (which must outlive the store).
void RegisterDataModule(ComponentRegistry& registry, ResourceStore& store);

}  // namespace engine
