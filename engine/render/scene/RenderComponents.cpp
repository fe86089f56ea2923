#include "engine/render/scene/RenderComponents.h"

#include "engine/render/assets/RenderAssetKinds.h"

#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Light.h"
#include "engine/render/scene/LineRenderer.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/render/scene/SceneSettings.h"

namespace engine {
namespace {

template <class T>
void RegisterOnce(ComponentRegistry& registry) {
    if (!registry.Find(T::TYPE_NAME)) registry.Register<T>();
}

}  // namespace

void RenderComponents::Register(ComponentRegistry& registry) {
    RegisterOnce<Camera>(registry);
    RegisterOnce<MeshRenderer>(registry);
    RegisterOnce<LineRenderer>(registry);
    RegisterOnce<ParticleSystem>(registry);
    RegisterOnce<Light>(registry);
    RegisterOnce<SceneSettings>(registry);
}

void RegisterRenderModule(ComponentRegistry& registry, ResourceStore& store) {
    RenderComponents::Register(registry);
    RenderAssetKinds::Register(store);
}

}  // namespace engine
