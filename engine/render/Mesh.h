#pragma once
#include <string>

#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"
#include "engine/render/MeshData.h"

namespace engine {

// Geometry a renderer can draw: CPU triangles plus the renderer's lazily made device copy.
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(MeshData data, std::string name = {});
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    Mesh(Mesh&&) = default;
    Mesh& operator=(Mesh&&) = default;

    const MeshData& Data() const { return data; }
    // Replaces the geometry; the renderer uploads it again before the next draw.
    void SetData(MeshData newData);
    const Bounds& GetBounds() const { return bounds; }
    const std::string& Name() const { return name; }
    std::uint64_t Version() const { return version; }

    GpuSlot& Gpu() const { return gpu; }

private:
    MeshData data;
    Bounds bounds;
    std::string name;
    std::uint64_t version = 1;
    mutable GpuSlot gpu;
};

}  // namespace engine
