/*
 * Queues the mesh with its material and world matrix for a frame, and lists both for warm-up; the
 * frame gets raw pointers, so the renderer must keep both alive meanwhile.
 */
#include "engine/render/scene/MeshRenderer.h"

#include "engine/scene/Object.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Renderer(other),
      mesh(other.mesh),
      material(other.material ? std::make_shared<Material>(*other.material) : nullptr) {}

void MeshRenderer::Submit(RenderFrame& frame, const CameraView&) {
    if (!mesh || !material) return;
    frame.meshes.push_back({mesh.get(), material.get(), GetObject().LocalToWorld()});
}

void MeshRenderer::Resources(std::vector<WarmUpItem>& into) const {
    if (material) into.push_back({mesh, material});
}

}  // namespace engine
