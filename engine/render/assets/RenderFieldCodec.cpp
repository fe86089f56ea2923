/*
 * Reads mesh paths from data and turns mesh and material paths into objects. Primitive paths are
 * answered by PrimitiveMeshes, the others by the store.
 */
#include "engine/render/assets/RenderFieldCodec.h"

#include "engine/core/Log.h"
#include "engine/data/ResourceStore.h"
#include "engine/render/assets/PrimitiveMeshes.h"

namespace engine {

bool RenderFieldCodec::ReadMeshPath(const Value& in, std::string& out, FieldReadContext& c) {
    const std::string* text = FieldJson::String(in);
    // A value that is not a string also goes this way, leaving ReadAssetPath to deal with it.
    if (!text || !PrimitiveMeshes::IsPrimitivePath(*text)) return FieldCodecSupport::ReadAssetPath(in, out, c);
    if (!PrimitiveMeshes::IsKnown(*text)) {
        c.Fail("unknown primitive \"" + AssetPath::Printable(*text) + "\" (known: " + PrimitiveMeshes::NameList() +
               ")");
        return false;
    }
    out = *text;  // built in: no file for the asset check to look for
    return true;
}

std::shared_ptr<const Mesh> RenderFieldCodec::ResolveMesh(const std::string& path, const FieldApplyContext& c) {
    if (path.empty()) return nullptr;
    // Comes before the store check, so primitives resolve even without a store.
    if (PrimitiveMeshes::IsPrimitivePath(path)) return PrimitiveMeshes::Get(path);
    return c.Store() ? c.Store()->Load<Mesh>(path) : nullptr;
}

std::shared_ptr<Material> RenderFieldCodec::ResolveMaterial(const std::string& path, const FieldApplyContext& c) {
    if (path.empty() || !c.Store()) return nullptr;
    std::shared_ptr<const Material> shared = c.Store()->Load<Material>(path);
    // Each call returns its own copy, so changing one user's material fields leaves the store's
    // material alone.
    return shared ? std::make_shared<Material>(*shared) : nullptr;
}

}  // namespace engine
