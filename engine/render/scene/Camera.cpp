#include "engine/render/scene/Camera.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// Every camera of one scene in hierarchy order, active or not.
struct CameraList {
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    std::vector<Camera*> cameras;

    void Collect(const Object& object) {
        for (const auto& component : object.Components())
            if (auto* camera = dynamic_cast<Camera*>(component.get())) cameras.push_back(camera);
        for (const auto& child : object.Children()) Collect(*child);
    }
    const std::vector<Camera*>& Of(const Scene& of) {
        if (scene == &of && version == Object::StructureVersion()) return cameras;
        cameras.clear();
        for (const auto& root : of.Roots()) Collect(*root);
        scene = &of;
        version = Object::StructureVersion();
        return cameras;
    }
};

CameraList& Cameras() {
    static CameraList list;
    return list;
}

}  // namespace

Camera::~Camera() { Object::NoteStructureChange(); }

// The first active camera tagged "MainCamera" in hierarchy order, else the first active one.
// Inactive and being destroyed both pass down to every descendant, so the object's own flags
// say what a walk skipping such subtrees would.
Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : Cameras().Of(engine->GetScene())) {
        const Object& object = camera->GetObject();
        if (!object.ActiveInHierarchy() || object.IsBeingDestroyed() || !camera->IsActiveAndEnabled()) continue;
        if (object.tag == "MainCamera") return camera;
        if (!first) first = camera;
    }
    return first;
}

float Camera::Aspect() const {
    const Screen& screen = GetDevice().screen;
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
    const Screen& screen = GetDevice().screen;
    return View().WorldToScreenPoint(world, static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

Ray Camera::ScreenPointToRay(const glm::vec2& point) const {
    const Screen& screen = GetDevice().screen;
    return View().ScreenPointToRay(point, static_cast<float>(screen.Width()), static_cast<float>(screen.Height()));
}

}  // namespace engine
