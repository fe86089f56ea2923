#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// The scene-wide look: sky material, light and fog. One per run; the renderer reads it each frame.
class RenderSettings {
public:
    std::shared_ptr<Material> skybox;
    DirectionalLight light;
    FogSettings fog;

    static RenderSettings& Current();
};

}  // namespace engine
