/*
 * Copies the component's fields over the RenderSettings of its own context on waking; calling
 * Apply again pushes fields changed since.
 */
#include "engine/render/scene/SceneSettings.h"

#include "engine/core/Engine.h"
#include "engine/render/scene/RenderSettings.h"

namespace engine {

void SceneSettings::Awake() { Apply(); }

void SceneSettings::Apply() const {
    RenderSettings& settings = RenderSettings::Of(Context());
    // The settings get a Material object of their own, apart from the component's. With no skybox
    // here, the sky set earlier stays.
    if (skybox) settings.skybox = std::make_shared<Material>(*skybox);
    settings.clearColour = clearColour;
    settings.light.direction = lightDirection;
    settings.light.colour = glm::vec3(lightColour);
    settings.light.intensity = lightIntensity;
    settings.light.ambient = glm::vec3(ambient);
    settings.fog.enabled = fog;
    settings.fog.mode = fogMode;
    settings.fog.colour = glm::vec3(fogColour);
    settings.fog.start = fogStart;
    settings.fog.end = fogEnd;
    settings.fog.density = fogDensity;
    // Context() has a fallback for a component without an object, but the physics is reached
    // through the scene, so gravity is skipped then.
    if (ObjectPtr()) GetObject().GetScene().GetEngine().GetPhysics().gravity = gravity;
}

}  // namespace engine
