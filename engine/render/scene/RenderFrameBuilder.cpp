/*
 * Fills one RenderFrame from the engine's current scene. Build writes the frame-wide values first
 * (camera, sky, light, fog, time, pending warm-up items), since each renderer's Submit is handed
 * the finished camera. The renderer list is kept between calls, and Collect rebuilds it when the
 * scene or the structure version differs from the remembered pair.
 */
#include "engine/render/scene/RenderFrameBuilder.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/RenderWarmUp.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

void RenderFrameBuilder::Build(Engine& engine, RenderFrame& frame) {
    frame.ClearDraws();
    const Camera* camera = Camera::Main();
    // A main camera that lives in another scene counts as none, so the frame gets the default
    // view.
    hadCamera = camera && &camera->GetObject().GetScene() == &engine.GetScene();
    if (hadCamera) {
        frame.camera = camera->View();
    } else {
        const Screen& screen = engine.GetDevice().screen;
        frame.camera = CameraView{};
        frame.camera.aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    }
    const RenderSettings& settings = RenderSettings::Of(engine.Context());
    // A material with another shader gives null, as if no sky were set.
    frame.sky = settings.skybox && settings.skybox->shader == ShaderKind::SKY ? settings.skybox.get() : nullptr;
    frame.clearColour = settings.clearColour;
    frame.light = settings.EffectiveLight();
    frame.fog = settings.fog;
    frame.time = static_cast<float>(engine.GetTime().time);
    RenderWarmUp::TakeInto(engine.Context(), frame.warmUp);
    if (frame.meshes.capacity() < RESERVED_RENDERERS) frame.meshes.reserve(RESERVED_RENDERERS);
    if (frame.particles.capacity() < RESERVED_PARTICLE_SYSTEMS) frame.particles.reserve(RESERVED_PARTICLE_SYSTEMS);
    if (frame.lines.capacity() < RESERVED_LINES) frame.lines.reserve(RESERVED_LINES);
    const Scene& scene = engine.GetScene();
    // The list holds raw pointers. ~Renderer notes a structure change, so a list naming a
    // destroyed renderer is rebuilt here before it is read.
    if (collectedScene != &scene || collectedVersion != Object::StructureVersion()) {
        renderers.clear();
        // Room for a busy stage from the first walk: a stage, its pools and what a battle adds.
        if (renderers.capacity() < RESERVED_RENDERERS) renderers.reserve(RESERVED_RENDERERS);
        for (const auto& root : scene.Roots()) Collect(*root);
        collectedScene = &scene;
        collectedVersion = Object::StructureVersion();
    }
    // Being destroyed and inactive both pass down to every descendant, so the object's own flags
    // say what a walk skipping such subtrees would.
    for (Renderer* renderer : renderers) {
        const Object& object = renderer->GetObject();
        if (object.ActiveInHierarchy() && !object.IsBeingDestroyed() && renderer->IsActiveAndEnabled())
            renderer->Submit(frame, frame.camera);
    }
}

// Depth first, an object's own components before its children's; Submit calls follow this order.
void RenderFrameBuilder::Collect(const Object& object) {
    for (const auto& component : object.Components())
        if (auto* renderer = KindCast<Renderer>(component.get(), Component::KIND_RENDERER))
            renderers.push_back(renderer);
    for (const auto& child : object.Children()) Collect(*child);
}

}  // namespace engine
