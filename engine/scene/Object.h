#pragma once
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {

class Scene;
class Behaviour;

// A node of the scene: name, tag, active flag, transform, ordered children, ordered components.
// Objects are made through Scene::CreateObject (or by instantiating a template) and owned by
// their parent, or by the scene when at the top level.
class Object {
public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;
    std::string tag;
    bool hideInHierarchy = false;
    bool dontDestroyOnLoad = false;

    Scene& GetScene() const { return *scene; }
    const std::shared_ptr<LifeToken>& Life() const { return life; }
    bool IsBeingDestroyed() const { return beingDestroyed; }

    // Activation
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // Hierarchy
    Object* Parent() const { return parent; }
    void SetParent(Object* newParent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children.size(); }
    Object* Child(std::size_t index) const;
    const std::vector<std::unique_ptr<Object>>& Children() const { return children; }
    // A child by slash-separated path of names ("Hull/Gun"); none if missing.
    Object* Find(std::string_view path) const;
    void SetAsLastSibling();
    std::size_t SiblingIndex() const;

    // Transform
    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition = p;
        InvalidateWorld();
    }
    glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& q) {
        localRotation = glm::normalize(q);
        InvalidateWorld();
    }
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& s) {
        localScale = s;
        InvalidateWorld();
    }
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;

    glm::vec3 Right() const;
    glm::vec3 Up() const;
    glm::vec3 Forward() const;
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }

    glm::mat4 LocalToWorld() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    void CollectComponentsInChildren(std::vector<T*>& out, bool includeInactive) const;

    // Counts changes to where components sit in the scene: a component joining an object, an
    // object moving in the hierarchy or going away (components that leave on their own call
    // NoteStructureChange). Caches of what is where (the render gather, the main camera) look again
    // when it moved on.
    static std::uint64_t StructureVersion();
    static void NoteStructureChange();

    // Named messages: every behaviour on this object with a receiver of that name is called, in
    // component order. A message nobody receives is logged as an error.
    void SendMessage(const std::string& message);
    template <class Arg>
    void SendMessage(const std::string& message, Arg arg);

private:
    friend class Scene;
    explicit Object(Scene& owner, std::string objectName);
    void Dispatch(const std::string& message, const std::any* arg);
    // Marks the cached world transform of this object and everything below it as stale.
    void InvalidateWorld();
    void RefreshWorld() const;

    Scene* scene;
    Object* parent = nullptr;
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    std::shared_ptr<LifeToken> life;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    // World transform, worked out on demand from the parent chain and kept until this object or
    // an ancestor moves or is re-parented. A stale object's descendants are all stale too, which
    // lets InvalidateWorld stop at the first one already stale.
    mutable glm::mat4 worldMatrix{1.0f};
    mutable glm::mat4 inverseWorld{1.0f};
    mutable glm::vec3 worldPosition{0.0f};
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale{1.0f};
    mutable bool worldStale = true;
    mutable bool inverseStale = true;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool beingDestroyed = false;
    bool registered = false;
};

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AddComponent(std::move(component));
    return raw;
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components)
        if (!c->IsBeingDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (beingDestroyed || (!includeInactive && !activeInHierarchy)) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void Object::CollectComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (beingDestroyed || (!includeInactive && !activeInHierarchy)) return;
    for (const auto& c : components)
        if (!c->IsBeingDestroyed())
            if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& child : children) child->CollectComponentsInChildren(out, includeInactive);
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectComponentsInChildren(out, includeInactive);
    return out;
}

template <class Arg>
void Object::SendMessage(const std::string& message, Arg arg) {
    std::any boxed(std::move(arg));
    Dispatch(message, &boxed);
}

template <class T>
T* Component::GetComponent() const {
    return owner ? owner->GetComponent<T>() : nullptr;
}

}  // namespace engine
