#pragma once
#include <cstdint>

#include "engine/render/GpuResource.h"
#include "engine/render/MeshData.h"

namespace engine {

// Vertex array + vertex and index buffers for one MeshData. Attributes: 0 position, 1 normal,
// 2 uv, 3 colour. Also used for geometry rebuilt every frame (lines, particles): Upload with
// streaming set replaces the buffers' contents.
class GlMesh : public GpuResource {
public:
    GlMesh();
    ~GlMesh() override;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void Upload(const MeshData& data, bool streaming = false);
    void Draw() const;
    std::size_t IndexCount() const { return indexCount; }

private:
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ebo = 0;
    std::size_t indexCount = 0;
};

}  // namespace engine
