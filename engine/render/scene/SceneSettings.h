#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/data/FieldTable.h"
#include "engine/render/Material.h"
#include "engine/render/assets/RenderFieldCodec.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The scene's look and world settings as template data: put one on the main scene's root. When it
// wakes it writes the sky, light, ambient, fog and clear colour into RenderSettings::Current() and the
// gravity into the engine's physics. Later changes by code go to RenderSettings directly.
class SceneSettings : public Behaviour {
    SALVO_COMPONENT(SceneSettings)
public:
    SceneSettings() = default;

    std::shared_ptr<Material> skybox;  // a "sky" material
    glm::vec4 clearColour{0.5f, 0.7f, 0.9f, 1.0f};
    glm::vec3 lightDirection{-0.35f, -0.55f, 0.75f};  // the way sunlight travels
    glm::vec4 lightColour{1.0f, 0.96f, 0.88f, 1.0f};
    float lightIntensity = 1.0f;
    glm::vec4 ambient{0.42f, 0.47f, 0.56f, 1.0f};
    bool fog = false;
    FogMode fogMode = FogMode::LINEAR;
    glm::vec4 fogColour{0.75f, 0.84f, 0.92f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 220.0f;
    float fogDensity = 0.01f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    void Awake() override;
    // Writes the fields into RenderSettings::Current() and the physics gravity.
    void Apply() const;

    SALVO_FIELDS(SceneSettings, SALVO_FIELD(skybox), SALVO_FIELD_COLOR(clearColour), SALVO_FIELD(lightDirection),
                 SALVO_FIELD_COLOR(lightColour), SALVO_FIELD(lightIntensity), SALVO_FIELD_COLOR(ambient),
                 SALVO_FIELD(fog), SALVO_FIELD(fogMode), SALVO_FIELD_COLOR(fogColour), SALVO_FIELD(fogStart),
                 SALVO_FIELD(fogEnd), SALVO_FIELD(fogDensity), SALVO_FIELD(gravity))
};

}  // namespace engine
