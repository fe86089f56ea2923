#include "engine/render/scene/Camera.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// Depth first in hierarchy order, without building a list: called every frame and by game code.
Camera* FindMain(const Object& object, Camera*& first) {
    if (!object.ActiveInHierarchy() || object.IsBeingDestroyed()) return nullptr;
    for (const auto& component : object.Components()) {
        auto* camera = dynamic_cast<Camera*>(component.get());
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        if (object.tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    for (const auto& child : object.Children())
        if (Camera* tagged = FindMain(*child, first)) return tagged;
    return nullptr;
}

}  // namespace

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* first = nullptr;
    for (const auto& root : engine->GetScene().Roots())
        if (Camera* tagged = FindMain(*root, first)) return tagged;
    return first;
}

float Camera::Aspect() const {
    const Screen& screen = Device::Instance().screen;
    return screen.Height() > 0 ? static_cast<float>(screen.Width()) / static_cast<float>(screen.Height()) : 1.0f;
}

CameraView Camera::View() const {
    CameraView view;
    view.fieldOfView = fieldOfView;
    view.aspect = Aspect();
    view.nearClip = nearClip;
    view.farClip = farClip;
    view.position = GetObject().Position();
    view.rotation = GetObject().Rotation();
    return view;
}

ScreenPoint Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Screen& screen = Device::Instance().screen;
    return View().WorldToScreenPoint(world, static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

Ray Camera::ScreenPointToRay(const glm::vec2& point) const {
    const Screen& screen = Device::Instance().screen;
    return View().ScreenPointToRay(point, static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

}  // namespace engine
