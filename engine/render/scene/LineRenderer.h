#pragma once
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <vector>

#include "engine/data/FieldTable.h"
#include "engine/render/LineStrip.h"
#include "engine/render/Material.h"
#include "engine/render/assets/RenderFieldCodec.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

// A polyline through points that code sets every frame (an aiming arc), drawn as a camera-facing
// ribbon whose width and colour blend from start to end. Points are in world space, or in the
// object's space with useWorldSpace off. The material's main texture repeats along the line in world
// units, so a main texture scale of (1 / width, 1) on a dash texture gives square dashes; change it
// through GetMaterial() (the renderer owns its copy). Fewer than two points draw nothing.
class LineRenderer : public Renderer {
    SALVO_COMPONENT(LineRenderer)
public:
    LineRenderer() = default;
    LineRenderer(const LineRenderer& other);

    std::vector<glm::vec3> points;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColour{1.0f};
    glm::vec4 endColour{1.0f};
    std::shared_ptr<Material> material;

    int PositionCount() const { return static_cast<int>(points.size()); }
    // Grows with copies of the last point (or the origin), or drops points from the end; below 0 is 0.
    void SetPositionCount(int count);
    // An index outside 0..count-1 is ignored with a warning.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::span<const glm::vec3> positions);
    // Room for `count` points, here and in what is drawn, so a line that grows up to it as it is set
    // every frame never allocates while it does.
    void Reserve(int count);

    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }

    void Submit(RenderFrame& frame, const CameraView& camera) override;
    void Resources(std::vector<WarmUpItem>& into) const override;
    // The ribbon's centre line as last submitted (world space).
    const LineStrip& Strip() const { return strip; }

    SALVO_FIELDS(LineRenderer, SALVO_FIELD(points), SALVO_FIELD(useWorldSpace), SALVO_FIELD(startWidth),
                 SALVO_FIELD(endWidth), SALVO_FIELD_COLOR(startColour), SALVO_FIELD_COLOR(endColour),
                 SALVO_FIELD(material))

private:
    LineStrip strip;
};

}  // namespace engine
