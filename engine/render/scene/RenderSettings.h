#pragma once
#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Ref.h"

namespace engine {

class EngineContext;
class Light;

// The scene-wide look: sky material, light and fog. One per engine (Current() is the running
// engine's; settings made while none runs are what each new engine starts from); the renderer reads
// it each frame. A SceneSettings component in the main scene's template sets it when the scene wakes.
class RenderSettings {
public:
    std::shared_ptr<Material> skybox;
    DirectionalLight light;
    FogSettings fog;
    // Shows where nothing is drawn and no sky material is set.
    glm::vec4 clearColour{0.5f, 0.7f, 0.9f, 1.0f};
    // The enabled Light the frame's light follows; empty: `light` as it is.
    Ref<Light> sun;

    static RenderSettings& Current();
    static RenderSettings& Of(EngineContext& context);
    // Back to the defaults (tests, a new main scene).
    void Reset();
    // `light`, or the sun's direction and colour when a sun is set and active.
    DirectionalLight EffectiveLight() const;
};

}  // namespace engine
