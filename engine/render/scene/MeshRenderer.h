#pragma once
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Draws a mesh with a material at its object's world placement. Templates and code may swap the
// material; a renderer without a mesh or material draws nothing.
class MeshRenderer : public Behaviour {
    SALVO_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;

    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<Material> material;

    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> value) { material = std::move(value); }
};

}  // namespace engine
