#include "engine/render/scene/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"

namespace engine {

namespace {

// Every camera on a live object, of every engine's scene (each is filtered by its scene), in the
// order they joined. Frame thread only.
std::vector<Camera*>& Roster() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Leave(Camera* camera) { std::erase(Roster(), camera); }

// The index of `object` among its siblings (or the scene's roots).
std::size_t SiblingIndex(const Object& object) {
    const Object* parent = object.Parent();
    const auto& list = parent ? parent->Children() : object.GetScene().Roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &object) return i;
    return list.size();
}

// The object's ancestors from its root down to itself.
void PathOf(const Object& object, std::vector<const Object*>& path) {
    path.clear();
    for (const Object* o = &object; o; o = o->Parent()) path.push_back(o);
    std::reverse(path.begin(), path.end());
}

std::size_t ComponentIndex(const Camera& camera) {
    const auto& components = camera.GetObject().Components();
    for (std::size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &camera) return i;
    return components.size();
}

// Whether `a` comes before `b` in a depth-first walk of the scene (parents before children,
// siblings and components in their order).
bool ComesBefore(const Camera& a, const Camera& b) {
    thread_local std::vector<const Object*> pathA;
    thread_local std::vector<const Object*> pathB;
    PathOf(a.GetObject(), pathA);
    PathOf(b.GetObject(), pathB);
    std::size_t depth = 0;
    while (depth < pathA.size() && depth < pathB.size() && pathA[depth] == pathB[depth]) ++depth;
    if (depth == pathA.size() && depth == pathB.size()) return ComponentIndex(a) < ComponentIndex(b);
    if (depth == pathA.size()) return true;  // a's object holds b's
    if (depth == pathB.size()) return false;
    return SiblingIndex(*pathA[depth]) < SiblingIndex(*pathB[depth]);
}

bool IsLive(const Camera& camera) {
    const Object& object = camera.GetObject();
    return object.ActiveInHierarchy() && !object.IsBeingDestroyed() && camera.IsActiveAndEnabled();
}

}  // namespace

Camera::~Camera() { Leave(this); }

void Camera::Attached() {
    if (std::find(Roster().begin(), Roster().end(), this) == Roster().end()) Roster().push_back(this);
}

void Camera::Detached() { Leave(this); }

// The first active camera tagged "MainCamera" in hierarchy order, else the first active one.
// Inactive and being destroyed both pass down to every descendant, so the object's own flags
// say what a walk skipping such subtrees would.
Camera* Camera::Main() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    const Scene& scene = engine->GetScene();
    Camera* tagged = nullptr;
    Camera* first = nullptr;
    for (Camera* camera : Roster()) {
        if (&camera->GetObject().GetScene() != &scene || !IsLive(*camera)) continue;
        Camera*& best = camera->GetObject().tag == "MainCamera" ? tagged : first;
        if (!best || ComesBefore(*camera, *best)) best = camera;
    }
    return tagged ? tagged : first;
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
