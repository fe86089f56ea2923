/*
 * Turns templates into live objects in a scene. The Instantiate overloads differ in how they find
 * the template and the scene; they all end in Make, which builds, places and publishes the object.
 * The overloads that take a path go through Load, which first sees to it that the store knows the
 * template kind.
 */
#include "engine/data/Prefab.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/ResourceStore.h"
#include "engine/data/Services.h"
#include "engine/data/TemplateBuilder.h"
#include "engine/data/TemplateKind.h"

namespace engine {

// A parent decides the scene, so the current engine matters only for top-level objects. Null means
// there is neither, and the callers report it.
Scene* Prefab::SceneFor(Object* parent) {
    if (parent) return &parent->GetScene();
    Engine* engine = Engine::Current();
    return engine ? &engine->GetScene() : nullptr;
}

// A null position or rotation keeps the template's own placement. Both are set before Publish, so
// creation hooks already see the object where it was asked for.
Object* Prefab::Make(Scene& scene, const Template& source, Object* parent, const glm::vec3* position,
                     const glm::quat* rotation) {
    TemplateBuilder builder(scene);
    Object* root = builder.Build(source, parent);
    if (position) root->SetPosition(*position);
    if (rotation) root->SetRotation(*rotation);
    scene.Publish(root);
    return root;
}

Object* Prefab::Instantiate(Scene& scene, const Template& source, Object* parent) {
    // Needed only here, where scene and parent are given separately; the other overloads take the
    // scene from the parent.
    if (parent && &parent->GetScene() != &scene) {
        Log::Error("template '" + source.Path() + "' not instantiated: its parent '" + parent->name +
                   "' belongs to another scene");
        return nullptr;
    }
    return Make(scene, source, parent, nullptr, nullptr);
}

Object* Prefab::Instantiate(const Template& source, Object* parent) {
    Scene* scene = SceneFor(parent);
    if (!scene) {
        Log::Error("template '" + source.Path() + "' not instantiated: no engine is running");
        return nullptr;
    }
    return Make(*scene, source, parent, nullptr, nullptr);
}

Object* Prefab::Instantiate(const std::shared_ptr<const Template>& source, Object* parent) {
    if (!source) {
        Log::Warning("nothing instantiated: the template is missing or failed to load");
        return nullptr;
    }
    return Instantiate(*source, parent);
}

Object* Prefab::Instantiate(const Template& source, const glm::vec3& position, const glm::quat& rotation,
                            Object* parent) {
    Scene* scene = SceneFor(parent);
    if (!scene) {
        Log::Error("template '" + source.Path() + "' not instantiated: no engine is running");
        return nullptr;
    }
    return Make(*scene, source, parent, &position, &rotation);
}

Object* Prefab::Instantiate(ResourceStore& store, std::string_view path, Object* parent) {
    std::shared_ptr<const Template> source = Load(store, path);
    // No message here, since the store has already logged why the load failed.
    return source ? Instantiate(*source, parent) : nullptr;
}

Object* Prefab::Instantiate(std::string_view path, Object* parent) {
    return Instantiate(Services::Resources(), path, parent);
}

// Looked up by name each time, so repeated loads through one store register the kind once.
void Prefab::EnsureKind(ResourceStore& store) {
    if (!store.HasKind(TemplateKind::NAME)) TemplateKind::Register(store);
}

std::shared_ptr<const Template> Prefab::Load(ResourceStore& store, std::string_view path) {
    EnsureKind(store);
    return store.Load<Template>(TemplateKind::NAME, path);
}

LoadRequestPtr<Template> Prefab::LoadAsync(ResourceStore& store, std::string_view path) {
    EnsureKind(store);
    return store.LoadAsync<Template>(TemplateKind::NAME, path);
}

}  // namespace engine
