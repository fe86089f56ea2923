#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/Ref.h"

namespace engine {

class Device;
class EngineContext;
class Object;

// Declares the type name a component reports (scene dumps, templates, log messages).
#define SALVO_COMPONENT(TypeName_)                              \
public:                                                         \
    static constexpr const char* TYPE_NAME = #TypeName_;        \
    const char* TypeName() const override { return TYPE_NAME; } \
    std::unique_ptr<engine::Component> Clone() const override { return std::make_unique<TypeName_>(*this); }

// Anything attached to a scene object. Behaviours (components with hooks) derive from Behaviour.
class Component {
public:
    Component();
    virtual ~Component();
    Component& operator=(const Component&) = delete;

    virtual const char* TypeName() const { return "Component"; }
    // Base classes the engine's hot paths look for (once per component per frame, or more): a
    // virtual call and a bit test instead of a dynamic_cast, whose failed type comparisons are
    // string compares. A class adds its own bit to its base's; subclasses inherit it.
    enum Kind : std::uint32_t {
        KIND_BEHAVIOUR = 1u << 0,
        KIND_RENDERER = 1u << 1,
        KIND_RECT_TRANSFORM = 1u << 2,
        KIND_UI_GRAPHIC = 1u << 3,
        KIND_SELECTABLE = 1u << 4,
        KIND_UI_GROUP = 1u << 5,
        KIND_CANVAS = 1u << 6,
    };
    virtual std::uint32_t Kinds() const { return 0; }
    bool Is(Kind kind) const { return (Kinds() & kind) != 0; }
    // A copy of this component's settings, not yet attached (hierarchy cloning). References to
    // objects inside the cloned hierarchy are pointed at the copies by RemapReferences.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    virtual void RemapReferences(const class ReferenceMap& /*map*/) {}

    Object& GetObject() const { return *owner; }
    Object* ObjectPtr() const { return owner; }
    bool IsBeingDestroyed() const { return beingDestroyed; }
    const std::shared_ptr<LifeToken>& Life() const { return life; }
    // Those of the engine whose scene holds it (the running engine's while it is not attached).
    Device& GetDevice() const;
    EngineContext& Context() const;

    // Convenience forwarding to the owner so component code reads naturally.
    template <class T>
    T* GetComponent() const;

protected:
    // Copies settings only: the copy has its own life and no owner.
    Component(const Component& other);
    // Called when the component joins a live scene object, and before it is deleted; systems that
    // keep lists (trigger volumes, renderers, audio) register here.
    virtual void Attached() {}
    virtual void Detached() {}

private:
    friend class Object;
    friend class Scene;
    Object* owner = nullptr;
    bool beingDestroyed = false;
    std::shared_ptr<LifeToken> life;
};

template <class T>
void Ref<T>::Reset(T* target) {
    if (!target) {
        life.reset();
        return;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        life = static_cast<const Component*>(target)->Life();
    } else {
        life = target->Life();
    }
}

// `component` as T, found by T's kind bit (T must be the class that adds `kind`), or null.
template <class T, class C>
T* KindCast(C* component, Component::Kind kind) {
    return component && component->Is(kind) ? static_cast<T*>(component) : nullptr;
}

}  // namespace engine
