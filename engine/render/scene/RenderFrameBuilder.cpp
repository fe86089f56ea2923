#include "engine/render/scene/RenderFrameBuilder.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/RenderSettings.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

void RenderFrameBuilder::Build(Engine& engine, RenderFrame& frame) {
    frame.ClearDraws();
    const Camera* camera = Camera::Main();
    hadCamera = camera && &camera->GetObject().GetScene() == &engine.GetScene();
    if (hadCamera) {
        frame.camera = camera->View();
    } else {
        const Screen& screen = Device::Instance().screen;
        frame.camera = CameraView{};
        frame.camera.aspect = static_cast<float>(screen.Width()) / static_cast<float>(screen.Height());
    }
    const RenderSettings& settings = RenderSettings::Current();
    frame.sky = settings.skybox && settings.skybox->shader == ShaderKind::SKY ? settings.skybox.get() : nullptr;
    frame.clearColour = settings.clearColour;
    frame.light = settings.EffectiveLight();
    frame.fog = settings.fog;
    frame.time = static_cast<float>(engine.GetTime().time);
    for (const auto& root : engine.GetScene().Roots()) Gather(*root, frame);
}

void RenderFrameBuilder::Gather(const Object& object, RenderFrame& frame) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return;
    for (const auto& component : object.Components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (renderer && renderer->IsActiveAndEnabled()) renderer->Submit(frame, frame.camera);
    }
    for (const auto& child : object.Children()) Gather(*child, frame);
}

}  // namespace engine
