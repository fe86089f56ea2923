/*
 * Adds the renderer's component types to a registry in one call and pairs that with the asset
 * kinds, so an app needs a single start-up call while code without a ResourceStore can still
 * register the components alone.
 */
#include "engine/render/scene/RenderComponents.h"

#include "engine/render/assets/RenderAssetKinds.h"

#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/SceneSettings.h"

namespace engine {

void RenderComponents::Register(ComponentRegistry& registry) {
    registry.RegisterAll<Camera, MeshRenderer, LineRenderer, ParticleSystem, Light, SceneSettings>();
}

void RegisterRenderModule(ComponentRegistry& registry, ResourceStore& store) {
    RenderComponents::Register(registry);
    RenderAssetKinds::Register(store);
}

}  // namespace engine
