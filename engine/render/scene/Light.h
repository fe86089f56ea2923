#pragma once
#include <glm/vec4.hpp>

#include "engine/data/FieldTable.h"
#include "engine/render/RenderFrame.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// The sun: a directional light shining along its object's forward axis. The latest one enabled
// becomes RenderSettings' sun, which the frame's light (and the sky's sun disc) follows; without an
// enabled light the frame keeps RenderSettings' own light.
class Light : public Behaviour {
    SALVO_COMPONENT(Light)
public:
    Light() = default;

    glm::vec4 colour{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;

    void OnEnable() override;
    void OnDisable() override;

    // `base` with this light's direction, colour and intensity (ambient kept).
    DirectionalLight Apply(DirectionalLight base) const;

    SALVO_FIELDS(Light, SALVO_FIELD_COLOR(colour), SALVO_FIELD(intensity))
};

}  // namespace engine
