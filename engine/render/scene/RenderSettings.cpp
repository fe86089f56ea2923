/*
 * Looks the settings up in an EngineContext and works out the frame's light without storing it:
 * `light` is the base an active sun's Apply starts from, and the plain answer when there is no
 * such sun.
 */
#include "engine/render/scene/RenderSettings.h"

#include "engine/core/EngineContext.h"
#include "engine/render/scene/Light.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return Of(EngineContext::Current()); }

RenderSettings& RenderSettings::Of(EngineContext& context) {
    return context.Get<RenderSettings>(EngineContext::Inherit::INHERIT_COPY);
}

void RenderSettings::Reset() { *this = RenderSettings(); }

DirectionalLight RenderSettings::EffectiveLight() const {
    const Light* active = sun.Get();
    if (!active || !active->IsActiveAndEnabled()) return light;
    return active->Apply(light);
}

}  // namespace engine
