#pragma once
#include <memory>

#include "engine/data/FieldTable.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/assets/RenderFieldCodec.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

// Draws a mesh with a material at its object's world placement. Templates name the mesh
// ("Primitive/Box" or an .obj asset such as "Meshes/Gunboat") and the material ("Materials/Hull");
// the renderer holds its own copy of the material, so code may change it without touching others.
// A renderer without a mesh or material draws nothing.
class MeshRenderer : public Renderer {
    SALVO_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    // A copy draws the same mesh with its own copy of the material.
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;

    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }
    void SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }

    void Submit(RenderFrame& frame, const CameraView& camera) override;
    void Resources(std::vector<WarmUpItem>& into) const override;

    SALVO_FIELDS(MeshRenderer, SALVO_FIELD(mesh), SALVO_FIELD(material))
};

}  // namespace engine
