/*
 * Works out the rectangle a canvas lays its children out in, and registers the canvas with the UI
 * system while it is attached. Screen mode takes the root straight from the geometry, while follow
 * mode projects the object's position through a camera and converts the pixel to canvas units.
 */
#include "engine/ui/Canvas.h"

#include "engine/device/Device.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"

namespace engine {

UiCanvas Canvas::Geometry() const {
    const Screen& screen = GetDevice().screen;
    return UiCanvas({static_cast<float>(screen.Width()), static_cast<float>(screen.Height())}, referenceResolution);
}

bool Canvas::RootState(UiElementState& root) const {
    // The camera is looked up just for follow mode; screen mode returns before using it.
    return RootState(root, mode == CanvasMode::WORLD_FOLLOW ? Camera::Main() : nullptr);
}

bool Canvas::RootState(UiElementState& root, const Camera* camera) const {
    const UiCanvas geometry = Geometry();
    root = UiElementState{};
    if (mode == CanvasMode::SCREEN) {
        root.rect = geometry.Root();
        return true;
    }
    if (!camera || !ObjectPtr()) return false;
    const ScreenPoint point = camera->WorldToScreenPoint(GetObject().Position() + worldOffset);
    if (point.behind) return false;
    const glm::vec2 centre = geometry.ToCanvas({point.x, point.y});
    // The rect starts at its low corner: a 200 x 40 root centred on (500, 300) starts at (400,
    // 280).
    root.rect = {centre.x - followSize.x * 0.5f, centre.y - followSize.y * 0.5f, followSize.x, followSize.y};
    return true;
}

void Canvas::Attached() { UiSystem::Of(GetObject().GetScene().GetEngine()).AddCanvas(this); }

void Canvas::Detached() {
    // Find may give null, and then there is nothing to unregister from.
    if (UiSystem* system = UiSystem::Find(GetObject().GetScene().GetEngine())) system->RemoveCanvas(this);
}

}  // namespace engine
