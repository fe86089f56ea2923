#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

// The live hierarchy as JSON, for the app's --dump-scene and for tests: names, tags, active flags,
// world positions and component type names. Objects hidden from the hierarchy are left out.
class SceneDump {
public:
    static nlohmann::json ToJson(const Scene& scene);
    static bool WriteFile(const Scene& scene, const std::string& path);
};

}  // namespace engine
