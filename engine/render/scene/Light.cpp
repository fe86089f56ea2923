/*
 * Enters a light as the sun in its context's RenderSettings when enabled, and writes its values
 * over a base light when asked.
 */
#include "engine/render/scene/Light.h"

#include "engine/render/scene/RenderSettings.h"
#include "engine/scene/Object.h"

namespace engine {

void Light::OnEnable() { RenderSettings::Of(Context()).sun.Reset(this); }

void Light::OnDisable() {
    RenderSettings& settings = RenderSettings::Of(Context());
    // A light enabled later may hold the slot by now and must keep it.
    if (settings.sun.Get() == this) settings.sun.Reset();
}

DirectionalLight Light::Apply(DirectionalLight base) const {
    base.direction = GetObject().Forward();
    base.colour = glm::vec3(colour);
    base.intensity = intensity;
    return base;
}

}  // namespace engine
