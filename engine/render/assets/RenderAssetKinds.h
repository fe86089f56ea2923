#pragma once

namespace engine {

class ResourceStore;

// The renderer's asset kinds on a resource store:
//   "material" ".mat.json" → Material (MaterialFile; its texture loaded through the same store)
//   "mesh"     ".obj"      → Mesh (ObjParser; named by its asset path)
//   "texture"  ".png"      → Texture (named by its asset path)
// Meshes may also be named "Primitive/Box" etc. in templates (PrimitiveMeshes): those need no file.
// Kinds already on the store are left as they are, so calling this twice is harmless.
class RenderAssetKinds {
public:
    static constexpr const char* MATERIAL = "material";
    static constexpr const char* MESH = "mesh";
    static constexpr const char* TEXTURE = "texture";

    static void Register(ResourceStore& store);
};

}  // namespace engine
