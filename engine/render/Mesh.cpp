/*
 * Keeps bounds in step with the geometry and raises the version when SetData replaces it.
 */
#include "engine/render/Mesh.h"

namespace engine {

// The class declares data before bounds, so ComputeBounds sees the moved-in geometry.
Mesh::Mesh(MeshData meshData, std::string meshName)
    : data(std::move(meshData)), bounds(data.ComputeBounds()), name(std::move(meshName)) {}

void Mesh::SetData(MeshData newData) {
    data = std::move(newData);
    bounds = data.ComputeBounds();
    ++version;
}

}  // namespace engine
