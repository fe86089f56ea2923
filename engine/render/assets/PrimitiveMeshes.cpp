/*
 * Builds each built-in shape on its first request and hands out the same mesh afterwards. Get
 * refuses unknown paths, then looks in a map guarded by a mutex.
 */
#include "engine/render/assets/PrimitiveMeshes.h"

#include <map>
#include <mutex>

#include "engine/render/Primitives.h"

namespace engine {
namespace {

constexpr std::string_view DENSE_PLANE = "DensePlane";

std::optional<MeshData> Build(std::string_view name) {
    if (name == DENSE_PLANE) return Primitives::Plane(10.0f, 10.0f, 80, 80);
    return Primitives::ByName(name);
}

}  // namespace

// Each name listed here must be one that Build can make, because Get dereferences its result
// unchecked.
const std::vector<std::string_view>& PrimitiveMeshes::Names() {
    static const std::vector<std::string_view> names{"Box",    "Plane",   "Cylinder", "Cone",
                                                     "Sphere", "Capsule", DENSE_PLANE};
    return names;
}

// A path shorter than the prefix is simply compared whole and does not match.
bool PrimitiveMeshes::IsPrimitivePath(std::string_view path) { return path.substr(0, PREFIX.size()) == PREFIX; }

bool PrimitiveMeshes::IsKnown(std::string_view path) {
    if (!IsPrimitivePath(path)) return false;
    std::string_view name = path.substr(PREFIX.size());
    for (std::string_view known : Names())
        if (known == name) return true;
    return false;
}

std::shared_ptr<const Mesh> PrimitiveMeshes::Get(std::string_view path) {
    if (!IsKnown(path)) return nullptr;
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> built;
    // Held while building too, so two threads asking for one shape cannot both build it.
    std::lock_guard lock(mutex);
    auto found = built.find(path);
    if (found != built.end()) return found->second;
    auto mesh = std::make_shared<const Mesh>(*Build(path.substr(PREFIX.size())), std::string(path));
    built.emplace(std::string(path), mesh);
    return mesh;
}

std::string PrimitiveMeshes::NameList() {
    std::string out;
    for (std::string_view name : Names()) {
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out;
}

}  // namespace engine
