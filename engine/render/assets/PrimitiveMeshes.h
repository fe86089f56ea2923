#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// The built-in shapes as shared meshes, named like asset paths: "Primitive/Box", "Primitive/Plane",
// "Primitive/Cylinder", "Primitive/Cone", "Primitive/Sphere", "Primitive/Capsule", and
// "Primitive/DensePlane" (the 10 x 10 plane in 80 x 80 cells, fine enough for the sea's waves when
// scaled up). Each shape is built once per process and shared by every renderer that names it.
class PrimitiveMeshes {
public:
    static constexpr std::string_view PREFIX = "Primitive/";

    // Whether `path` is in the "Primitive/" namespace (known shape or not).
    static bool IsPrimitivePath(std::string_view path);
    // Whether `path` names a built-in shape. Safe on any thread (templates are read on workers).
    static bool IsKnown(std::string_view path);
    // The shared mesh, named by its path; null for an unknown name.
    static std::shared_ptr<const Mesh> Get(std::string_view path);
    // "Box, Plane, ..." for messages.
    static std::string NameList();

private:
    static const std::vector<std::string_view>& Names();
};

}  // namespace engine
