#pragma once
#include <memory>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/LoadRequest.h"
#include "engine/data/Template.h"

namespace engine {

class Object;
class Scene;
class ResourceStore;

// Making live objects from templates: the one way game code instantiates stages, screens, ships and
// effects. The whole hierarchy is built and every field set before any creation hook runs; then it is
// brought to life at once, hooks in hierarchy order (an inactive object's wait for its activation).
// Frame thread only. A missing or failed template yields null and the game goes on.
class Prefab {
public:
    // Under `parent` with the template's local placement, or at the top level; in parent's scene, or
    // the current engine's.
    static Object* Instantiate(const Template& source, Object* parent = nullptr);
    static Object* Instantiate(const std::shared_ptr<const Template>& source, Object* parent = nullptr);
    static Object* Instantiate(Scene& scene, const Template& source, Object* parent = nullptr);
    // At a world position and rotation instead of the template's placement (scale kept).
    static Object* Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                               Object* parent = nullptr);
    // Loads "Prefabs/..." synchronously through the store (cached) and instantiates it.
    static Object* Instantiate(ResourceStore& store, std::string_view path, Object* parent = nullptr);
    // The same through the run's store (Services::Resources).
    static Object* Instantiate(std::string_view path, Object* parent = nullptr);

    // The template at `path`, loaded now or taken from the cache; null (the store logged why) on failure.
    // A store without the "template" kind gets it on first use.
    static std::shared_ptr<const Template> Load(ResourceStore& store, std::string_view path);
    // Read and checked on the store's workers; done after a later ResourceStore::Pump.
    static LoadRequestPtr<Template> LoadAsync(ResourceStore& store, std::string_view path);

private:
    static Scene* SceneFor(Object* parent);
    static void EnsureKind(ResourceStore& store);
    static Object* Make(Scene& scene, const Template& source, Object* parent, const glm::vec3* position,
                        const glm::quat* rotation);
};

}  // namespace engine
