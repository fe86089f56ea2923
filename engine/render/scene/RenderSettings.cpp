#include "engine/render/scene/RenderSettings.h"

#include "engine/render/scene/Light.h"

namespace engine {

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::Reset() { *this = RenderSettings(); }

DirectionalLight RenderSettings::EffectiveLight() const {
    const Light* active = sun.Get();
    if (!active || !active->IsActiveAndEnabled()) return light;
    return active->Apply(light);
}

}  // namespace engine
