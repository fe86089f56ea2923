/*
 * Walks the scene depth first and turns each object into a JSON node, which can also be written to
 * a file. ToJson starts ObjectToJson at the roots, and that function calls itself for the
 * children. Both apply the same filter, so a hidden or dying object takes its whole subtree out of
 * the dump.
 */
#include "engine/scene/SceneDump.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

nlohmann::json ObjectToJson(const Object& object) {
    nlohmann::json node;
    node["name"] = object.name;
    node["tag"] = object.tag;
    node["activeSelf"] = object.ActiveSelf();
    node["activeInHierarchy"] = object.ActiveInHierarchy();
    glm::vec3 p = object.Position();
    node["position"] = {p.x, p.y, p.z};
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.Components()) components.push_back(c->TypeName());
    node["components"] = components;
    nlohmann::json children = nlohmann::json::array();
    for (const auto& child : object.Children())
        if (!child->hideInHierarchy && !child->IsBeingDestroyed()) children.push_back(ObjectToJson(*child));
    node["children"] = children;
    return node;
}

}  // namespace

nlohmann::json SceneDump::ToJson(const Scene& scene) {
    nlohmann::json roots = nlohmann::json::array();
    for (const auto& root : scene.Roots())
        if (!root->hideInHierarchy && !root->IsBeingDestroyed()) roots.push_back(ObjectToJson(*root));
    return {{"objects", roots}};
}

bool SceneDump::WriteFile(const Scene& scene, const std::string& path) {
    // Truncation happens on opening, before the JSON is built, so the old contents are already
    // gone if a later step fails.
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Error("cannot write the scene dump to '" + path + "'");
        return false;
    }
    out << ToJson(scene).dump(2) << "\n";
    // Closing flushes buffered text, so a late write error still reaches the check below.
    out.close();
    if (!out) {
        Log::Error("writing the scene dump to '" + path + "' failed");
        return false;
    }
    return true;
}

}  // namespace engine
