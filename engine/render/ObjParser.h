#pragma once
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine {

// Reads Wavefront OBJ text into a mesh: positions (with the common "v x y z r g b" vertex-colour
// extension), texture coordinates, normals and polygon faces (fanned into triangles; negative
// indices count from the end). OBJ files are right-handed, so z is mirrored into our left-handed
// world and the winding reversed; faces without normals get their face normal.
// Anything malformed logs one warning naming the source and line and yields an empty mesh.
class ObjParser {
public:
    static MeshData Parse(std::string_view text, std::string_view sourceName);
};

}  // namespace engine
