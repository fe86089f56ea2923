#pragma once
#include "engine/data/ComponentRegistry.h"

namespace engine {

// Makes the renderer's components known to templates: Camera, MeshRenderer, LineRenderer,
// ParticleSystem, Light, SceneSettings. The app calls it at start-up (nothing registers itself);
// tools and tests that read templates naming these types call it too. Types already registered are skipped, so a second
// call is harmless.
class RenderComponents {
public:
    static void Register(ComponentRegistry& registry = ComponentRegistry::Global());
};

class ResourceStore;

// The render module's start-up: its component types in `registry` and the material, mesh and
// texture kinds on `store`. A second call is harmless.
void RegisterRenderModule(ComponentRegistry& registry, ResourceStore& store);

}  // namespace engine
