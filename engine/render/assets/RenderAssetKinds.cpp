/*
 * Connects the texture, mesh and material parsers to a resource store. Each parser turns a
 * source's bytes into an object named by its path, or returns null with the reason in the source's
 * error.
 */
#include "engine/render/assets/RenderAssetKinds.h"

#include <span>

#include "engine/data/ResourceStore.h"
#include "engine/render/Mesh.h"
#include "engine/render/ObjParser.h"
#include "engine/render/Texture.h"
#include "engine/render/assets/MaterialFile.h"

namespace engine {
namespace {

std::shared_ptr<Material> ParseMaterial(AssetSource& source) {
    // Passing the store lets the material load its texture through it.
    return MaterialFile::Parse(source.bytes, source.path, &source.store, source.error);
}

std::shared_ptr<Mesh> ParseMesh(AssetSource& source) {
    MeshData data = ObjParser::Parse(source.bytes, source.path);
    // Empty mesh data is the sign of failure here, so it is tested before the data is moved into a
    // Mesh.
    if (data.IsEmpty()) {
        source.error = "no triangles in the OBJ text";
        return nullptr;
    }
    return std::make_shared<Mesh>(std::move(data), source.path);
}

std::shared_ptr<Texture> ParseTexture(AssetSource& source) {
    // A view of the source's bytes, not a copy.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(source.bytes.data()), source.bytes.size());
    Bitmap pixels = Bitmap::Decode(bytes, source.path);
    if (pixels.IsEmpty()) {
        source.error = "not a readable image";
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(pixels), source.path);
}

}  // namespace

void RenderAssetKinds::Register(ResourceStore& store) {
    if (!store.HasKind(TEXTURE)) store.RegisterKind<Texture>(TEXTURE, {".png"}, ParseTexture);
    if (!store.HasKind(MESH)) store.RegisterKind<Mesh>(MESH, {".obj"}, ParseMesh);
    if (!store.HasKind(MATERIAL)) store.RegisterKind<Material>(MATERIAL, {".mat.json"}, ParseMaterial);
}

}  // namespace engine
