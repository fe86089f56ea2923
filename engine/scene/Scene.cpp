/*
 * Owns the root objects and drives every object from creation to deletion. Objects are built
 * detached, then published, which attaches their components and activates them; enabling a
 * behaviour queues its Start, and RunStarts then admits it to the update lists. Destroying only
 * marks and queues, while RunDestroys later runs the final hooks and frees the memory. Hooks may
 * change the scene while it is being walked, so flags are set before hooks are called and the
 * passes they can extend use index loops or swapped queues.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/ReferenceMap.h"

namespace engine {

Scene::Scene(Engine& owner) : engine(owner) {
    startQueue.reserve(256);
    // Room for a busy frame's destroys, so the first effects to expire do not grow the queues.
    for (auto* queue : {&destroyQueue, &spareDestroyQueue}) queue->reserve(64);
    for (auto* queue : {&componentDestroyQueue, &spareComponentQueue}) queue->reserve(64);
}

Scene::~Scene() {
    // Tear down without hooks reaching a half-dead engine: hooks may still run, the lists stay valid.
    while (!roots.empty()) {
        // Taken out of the list before its hooks run. A root created by such a hook joins the list
        // and is torn down by a later round.
        std::unique_ptr<Object> root = std::move(roots.back());
        roots.pop_back();
        Teardown(*root);
    }
}

Object* Scene::CreateObject(std::string name, Object* parent) {
    Object* object = CreateDetached(std::move(name), parent);
    Publish(object);
    return object;
}

// The object is linked but unregistered, so components can be added without any hook running. The
// caller must Publish it to bring it to life.
Object* Scene::CreateDetached(std::string name, Object* parent) {
    std::unique_ptr<Object> object(new Object(*this, std::move(name)));
    Object* raw = object.get();
    raw->parent = parent;
    if (parent) {
        parent->children.push_back(std::move(object));
    } else {
        roots.push_back(std::move(object));
    }
    return raw;
}

// The object is still inactive here, so AttachComponent calls Attached but wakes nothing. A child
// that was published earlier is skipped with its subtree.
void Scene::Register(Object& object) {
    if (object.registered) return;
    object.registered = true;
    for (std::size_t i = 0; i < object.components.size(); ++i) AttachComponent(object, *object.components[i]);
    for (std::size_t i = 0; i < object.children.size(); ++i) Register(*object.children[i]);
}

void Scene::Publish(Object* root) {
    if (!root || root->registered) return;
    // Registration must come first: RefreshActive keeps an unregistered object inactive.
    Register(*root);
    RefreshActive(*root);
}

void Scene::AttachComponent(Object& object, Component& component) {
    component.Attached();
    if (auto* behaviour = KindCast<Behaviour>(&component, Component::KIND_BEHAVIOUR)) {
        // Added to an object that is already live: it wakes at once.
        if (object.activeInHierarchy) {
            // Set before the call, so an Awake that switches its object off and on again does not
            // run a second time.
            behaviour->awoken = true;
            behaviour->Awake();
            if (behaviour->enabled && !behaviour->IsBeingDestroyed()) EnableBehaviour(*behaviour);
        }
    }
}

void Scene::RefreshActive(Object& object) {
    // With a parent switched off, a child whose own flag is true becomes inactive but keeps that
    // flag, so it returns with the parent. Nothing happens without a change, which also ends the
    // recursion through Activate and Deactivate.
    bool shouldBe = object.registered && !object.beingDestroyed && object.activeSelf &&
                    (!object.parent || object.parent->activeInHierarchy);
    if (shouldBe == object.activeInHierarchy) return;
    if (shouldBe) {
        Activate(object);
    } else {
        Deactivate(object);
    }
}

void Scene::Activate(Object& object) {
    // Set first, because the children test it and a component added by a hook must wake at once.
    // When the loop reaches that component, the guard in EnableBehaviour prevents a second
    // OnEnable.
    object.activeInHierarchy = true;
    // Index loop: a hook may add components. A behaviour added while the object was inactive
    // wakes here, at its first activation.
    for (std::size_t i = 0; i < object.components.size() && object.activeInHierarchy; ++i) {
        auto* behaviour = KindCast<Behaviour>(object.components[i].get(), Component::KIND_BEHAVIOUR);
        if (!behaviour || behaviour->IsBeingDestroyed()) continue;
        if (!behaviour->awoken) {
            behaviour->awoken = true;
            behaviour->Awake();
            if (!object.activeInHierarchy) return;  // Awake deactivated its own object
        }
        if (behaviour->enabled && !behaviour->IsBeingDestroyed()) EnableBehaviour(*behaviour);
    }
    // Children follow the object's own behaviours, so a parent wakes before its children. A hook
    // that deactivates the object ends the walk.
    for (std::size_t i = 0; i < object.children.size() && object.activeInHierarchy; ++i)
        RefreshActive(*object.children[i]);
}

void Scene::Deactivate(Object& object) {
    // Cleared before any hook runs, so StartRoutine refuses a routine begun in OnDisable.
    object.activeInHierarchy = false;
    for (std::size_t i = 0; i < object.components.size(); ++i) {
        auto* behaviour = KindCast<Behaviour>(object.components[i].get(), Component::KIND_BEHAVIOUR);
        if (behaviour) DisableBehaviour(*behaviour);
    }
    engine.Routines().StopAllOfObject(&object);
    for (std::size_t i = 0; i < object.children.size(); ++i) RefreshActive(*object.children[i]);
}

void Scene::EnableBehaviour(Behaviour& behaviour) {
    if (behaviour.activeAndEnabled) return;
    behaviour.activeAndEnabled = true;
    // A behaviour that has started before rejoins the updates at once; a new one waits for
    // RunStarts. The startQueued flag keeps one switched off and on before its Start from being
    // queued twice.
    SetUpdatable(behaviour, behaviour.started);
    if (!behaviour.started && !behaviour.startQueued) {
        behaviour.startQueued = true;
        startQueue.push_back(&behaviour);
    }
    // Called last, when the state is complete, so the hook may disable its own behaviour.
    behaviour.OnEnable();
}

void Scene::DisableBehaviour(Behaviour& behaviour) {
    if (!behaviour.activeAndEnabled) return;
    behaviour.activeAndEnabled = false;
    SetUpdatable(behaviour, false);
    behaviour.OnDisable();
}

void Scene::RefreshBehaviour(Behaviour& behaviour) {
    Object& object = behaviour.GetObject();
    if (!object.registered) return;
    bool shouldBe = behaviour.enabled && object.activeInHierarchy && !behaviour.IsBeingDestroyed();
    // Needed when a hook of an earlier component enables this one before Activate has reached it.
    if (shouldBe && !behaviour.awoken) {
        behaviour.awoken = true;
        behaviour.Awake();
    }
    if (shouldBe) {
        EnableBehaviour(behaviour);
    } else {
        DisableBehaviour(behaviour);
    }
}

Object* Scene::Clone(const Object& source, Object* parent) {
    ReferenceMap map;
    Object* copy = CloneInto(source, parent, map);
    // Runs after the whole hierarchy is copied, since the first child may refer to the second,
    // which has no copy until then. It comes before Publish so that Awake already sees the
    // remapped references.
    for (auto& [original, clone] : map.components) clone->RemapReferences(map);
    Publish(copy);
    return copy;
}

Object* Scene::CloneInto(const Object& source, Object* parent, ReferenceMap& map) {
    Object* copy = CreateDetached(source.name, parent);
    copy->tag = source.tag;
    // Written directly, not through SetActive: the copy is unpublished, and Publish works out its
    // activity later.
    copy->activeSelf = source.activeSelf;
    copy->hideInHierarchy = source.hideInHierarchy;
    copy->dontDestroyOnLoad = source.dontDestroyOnLoad;
    copy->localPosition = source.localPosition;
    copy->localRotation = source.localRotation;
    copy->localScale = source.localScale;
    map.objects[&source] = copy;
    for (const auto& component : source.components) {
        if (component->IsBeingDestroyed()) continue;
        std::unique_ptr<Component> clone = component->Clone();
        if (!clone) {
            Log::Warning(std::string("component ") + component->TypeName() + " on '" + source.name +
                         "' cannot be copied; the copy goes without it");
            continue;
        }
        map.components[component.get()] = clone.get();
        copy->AddComponent(std::move(clone));
    }
    for (const auto& child : source.children)
        if (!child->beingDestroyed) CloneInto(*child, copy, map);
    return copy;
}

// The mark takes effect at once, so lookups skip the subtree, but OnDisable, OnDestroy and
// deletion wait for RunDestroys. The test for an existing mark keeps an object from being queued
// twice.
void Scene::Destroy(Object* object) {
    if (!object || object->beingDestroyed) return;
    MarkDestroyed(*object);
    destroyQueue.push_back(object);
}

void Scene::MarkDestroyed(Object& object) {
    object.beingDestroyed = true;
    for (auto& c : object.components) MarkDestroyed(*c);
    for (auto& child : object.children) MarkDestroyed(*child);
}

void Scene::MarkDestroyed(Component& component) {
    component.beingDestroyed = true;
    // Leaves the update lists right away, while activeAndEnabled stays set so that teardown can
    // still call OnDisable.
    if (auto* behaviour = KindCast<Behaviour>(&component, Component::KIND_BEHAVIOUR)) SetUpdatable(*behaviour, false);
}

void Scene::Destroy(Component* component) {
    if (!component || component->beingDestroyed) return;
    MarkDestroyed(*component);
    componentDestroyQueue.push_back(component);
}

// Only the root's flag counts: a flagged child goes with an unflagged root. Destroy merely queues,
// so the list does not change during the loop.
void Scene::DestroyAllButSurvivors() {
    for (auto& root : roots)
        if (!root->dontDestroyOnLoad) Destroy(root.get());
}

Object* Scene::FindByName(const std::string& name) const {
    std::vector<const Object*> stack;
    // Pushed in reverse so that they pop in order. With roots A and B and a child A1 under A, the
    // search visits A, A1, B. Inactive objects are found; a destroyed one hides its whole subtree.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        if (o->beingDestroyed) continue;
        if (o->name == name) return const_cast<Object*>(o);
        for (auto it = o->children.rbegin(); it != o->children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

void Scene::RunStarts() {
    // Index loop: a Start may create objects whose own Start then runs in this same pass.
    for (std::size_t i = 0; i < startQueue.size(); ++i) {
        Behaviour* b = startQueue[i];
        // TeardownComponent puts null in place of a behaviour that was deleted while queued.
        if (!b) continue;
        // Cleared even when the behaviour is skipped below; otherwise EnableBehaviour would not
        // queue it again.
        b->startQueued = false;
        if (b->started || b->IsBeingDestroyed()) continue;
        if (!b->activeAndEnabled) continue;  // queued again when it is next enabled
        b->started = true;
        SetUpdatable(*b, true);
        b->Start();
    }
    startQueue.clear();
}

void Scene::SetUpdatable(Behaviour& behaviour, bool value) {
    behaviour.updatable = value;
    RefreshUpdateLists(behaviour);
}

// Works out membership afresh from the flags, so it must be called whenever one of them changes.
// The lists are judged separately: a behaviour with only LateUpdate stays in the second.
void Scene::RefreshUpdateLists(Behaviour& b) {
    if (b.updatable && b.hasUpdate) {
        updateList.Add(&b, b.updateSlot);
    } else {
        updateList.Remove(b.updateSlot);
    }
    if (b.updatable && b.hasLateUpdate) {
        lateUpdateList.Add(&b, b.lateUpdateSlot);
    } else {
        lateUpdateList.Remove(b.lateUpdateSlot);
    }
}

void Scene::RunUpdates() {
    updateList.Run([](Behaviour* b) { b->Update(); });
}

void Scene::RunLateUpdates() {
    lateUpdateList.Run([](Behaviour* b) { b->LateUpdate(); });
}

void Scene::TeardownComponent(Component& component) {
    if (auto* behaviour = KindCast<Behaviour>(&component, Component::KIND_BEHAVIOUR)) {
        DisableBehaviour(*behaviour);
        engine.Routines().StopAllOf(behaviour);
        // Runs while references to the component still resolve. A behaviour that was never awoken
        // gets no OnDestroy.
        if (behaviour->awoken) behaviour->OnDestroy();
        // The entry is nulled, not erased, so the others keep their index. Leaving it would make
        // RunStarts use a deleted behaviour.
        if (behaviour->startQueued)
            std::replace(startQueue.begin(), startQueue.end(), behaviour, static_cast<Behaviour*>(nullptr));
    }
    // Components of an unpublished object never had Attached called, so they get no Detached.
    if (component.ObjectPtr() && component.ObjectPtr()->registered) component.Detached();
    component.life->component = nullptr;
}

void Scene::Teardown(Object& object) {
    // Deactivates the whole subtree first, so its OnDisable hooks come before the OnDestroy hooks
    // below. Those then run children first.
    if (object.activeInHierarchy) Deactivate(object);
    for (auto& child : object.children) Teardown(*child);
    for (auto& component : object.components) TeardownComponent(*component);
    // Deactivate is skipped for an object that is already inactive, so its routines are stopped
    // here as well.
    engine.Routines().StopAllOfObject(&object);
    object.life->object = nullptr;
}

// Hands ownership to the caller, so dropping the result deletes the object and everything below
// it.
std::unique_ptr<Object> Scene::Detach(Object& object) {
    auto& list = object.parent ? object.parent->children : roots;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    list.erase(it);
    return owned;
}

void Scene::RunDestroys() {
    // OnDestroy may destroy more: loop until nothing is queued.
    while (!destroyQueue.empty() || !componentDestroyQueue.empty()) {
        // Taken from the spare lists (and given back below) so the queues keep their room.
        std::vector<Component*> components = std::move(spareComponentQueue);
        components.clear();
        // Hooks below may queue more while this batch is walked. Those entries go into the emptied
        // member queue and are taken in the next round.
        components.swap(componentDestroyQueue);
        for (Component* c : components) {
            Object* owner = c->ObjectPtr();
            if (!owner || owner->beingDestroyed) continue;  // goes with its object below
            TeardownComponent(*c);
            auto& list = owner->components;
            std::erase_if(list, [c](const auto& p) { return p.get() == c; });
        }
        std::vector<Object*> objects = std::move(spareDestroyQueue);
        objects.clear();
        objects.swap(destroyQueue);
        // If a child is destroyed and then its parent, the queue holds both: the child is skipped,
        // and the parent tears down and frees the two together.
        for (Object* o : objects) {
            // A destroyed ancestor is queued too (destroy marks a whole subtree): it takes this one along.
            if (o->parent && o->parent->beingDestroyed) continue;
            Teardown(*o);
            // Goes out of scope at the end of this iteration, which deletes the subtree after all
            // its hooks have run.
            std::unique_ptr<Object> owned = Detach(*o);
        }
        spareComponentQueue = std::move(components);
        spareDestroyQueue = std::move(objects);
    }
}

}  // namespace engine
