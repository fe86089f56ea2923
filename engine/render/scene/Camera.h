#pragma once
#include "engine/data/FieldTable.h"
#include "engine/render/CameraView.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// A camera on a scene object: looks down the object's forward axis. The main camera is the first
// active camera tagged "MainCamera", else the first active camera. The aspect follows the screen's
// render resolution every time it is read, so a lowered resolution or a resized window needs no call.
// Main never walks the scene: cameras keep a list of themselves as they join and leave live objects,
// and Main orders only the active ones it finds there (usually one).
class Camera : public Behaviour {
    SALVO_COMPONENT(Camera)
public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    static Camera* Main();

    // Width over height of the render target (the screen's render resolution).
    float Aspect() const;
    CameraView View() const;
    // Pixels, origin bottom-left; `behind` set for points behind the camera.
    ScreenPoint WorldToScreenPoint(const glm::vec3& world) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

protected:
    void Attached() override;
    void Detached() override;

public:
    SALVO_FIELDS(Camera, SALVO_FIELD(fieldOfView), SALVO_FIELD(nearClip), SALVO_FIELD(farClip))
};

}  // namespace engine
