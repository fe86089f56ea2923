/*
 * Overwrites the marker's rotation and height every frame, so a tilt or lift given elsewhere lasts
 * only until LateUpdate.
 */
#include "game/battle/Crosshair.h"

#include "engine/scene/Object.h"

namespace game {

void Crosshair::LateUpdate() { Flatten(); }

void Crosshair::Flatten() {
    engine::Object& marker = GetObject();
    marker.SetEulerAngles({90.0f, 0.0f, 0.0f});
    glm::vec3 p = marker.Position();
    marker.SetPosition({p.x, SEA_HEIGHT, p.z});
}

}  // namespace game
