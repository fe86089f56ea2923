#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/UpdateList.h"

namespace engine {

class Behaviour;
class Engine;

// The live objects and the lifecycle that runs on them. Mutation during iteration is deferred:
// destroys happen at the end of the frame, behaviours added during a pass join the next one.
class Scene {
public:
    explicit Scene(Engine& owner);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine; }

    // A new empty object, active, at the top level or under `parent` (local placement identity).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // A copy of `source` and everything below it, under `parent` with the source's local placement.
    // Creation hooks run once the whole copy exists.
    Object* Clone(const Object& source, Object* parent = nullptr);
    // Build a hierarchy without running hooks; Publish then brings it to life as a whole.
    Object* CreateDetached(std::string name, Object* parent = nullptr);
    void Publish(Object* root);

    void Destroy(Object* object);
    void Destroy(Component* component);
    // Every top-level object not marked to survive scene changes.
    void DestroyAllButSurvivors();

    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots; }
    Object* FindByName(const std::string& name) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    int CountObjectsOfType(bool includeInactive = false) const {
        return static_cast<int>(FindObjectsOfType<T>(includeInactive).size());
    }

    // Frame passes, called by the engine's loop in its fixed order.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void RunDestroys();
    // Behaviours the update pass calls this frame.
    std::size_t UpdatingCount() const { return updateList.Size(); }

    // Internal: called by Object and Component.
    void RefreshActive(Object& object);
    void AttachComponent(Object& object, Component& component);
    void RefreshBehaviour(Behaviour& behaviour);
    // Puts a behaviour on or off the update and post-frame lists after its state changed.
    void RefreshUpdateLists(Behaviour& behaviour);

private:
    void Activate(Object& object);
    void Deactivate(Object& object);
    void SetUpdatable(Behaviour& behaviour, bool value);
    void EnableBehaviour(Behaviour& behaviour);
    void DisableBehaviour(Behaviour& behaviour);
    void MarkDestroyed(Object& object);
    void MarkDestroyed(Component& component);
    void Teardown(Object& object);
    void TeardownComponent(Component& component);
    void Register(Object& object);
    std::unique_ptr<Object> Detach(Object& object);
    Object* CloneInto(const Object& source, Object* parent, class ReferenceMap& map);

    Engine& engine;
    std::vector<std::unique_ptr<Object>> roots;
    UpdateList updateList;
    UpdateList lateUpdateList;
    std::vector<Behaviour*> startQueue;
    std::vector<Object*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::vector<Object*> spareDestroyQueue;
    std::vector<Component*> spareComponentQueue;
};

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& root : roots) root->CollectComponentsInChildren(out, includeInactive);
    return out;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& root : roots)
        if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

}  // namespace engine
