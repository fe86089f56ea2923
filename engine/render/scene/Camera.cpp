#include "engine/render/scene/Camera.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : engine->GetScene().FindObjectsOfType<Camera>()) {
        if (!camera->IsActiveAndEnabled()) continue;
        if (camera->GetObject().tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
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
