/*
 * Implements a scene node: ownership of children and components, moves in the hierarchy, the
 * cached world transform and message dispatch. Setters change local values and mark the world
 * cache stale down the tree; getters rebuild it on demand, parents first. Activation and component
 * attachment are handed to the scene. Structural edits also raise a counter shared by all scenes,
 * so that caches can tell when to look again.
 */
#include "engine/scene/Object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Starts at 1, so a cache whose remembered version is 0 is out of date on its first look.
std::uint64_t structureVersion = 1;

}  // namespace

std::uint64_t Object::StructureVersion() { return structureVersion; }
void Object::NoteStructureChange() { ++structureVersion; }

// The new object is in no list and unregistered; the scene must link it to a parent or to the
// roots, and then publish it.
Object::Object(Scene& owner, std::string objectName)
    : name(std::move(objectName)), scene(&owner), life(std::make_shared<LifeToken>()) {
    life->object = this;
}

Object::~Object() {
    // Children first, then components, so that a component never outlives the object it sits on.
    children.clear();
    components.clear();
    life->object = nullptr;
    NoteStructureChange();
}

// Changes only this object's own flag. Under an inactive parent the object stays inactive, and the
// stored flag takes effect once the parent is activated.
void Object::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    scene->RefreshActive(*this);
}

Object* Object::Child(std::size_t index) const { return index < children.size() ? children[index].get() : nullptr; }

// "Hull/Gun" first looks for "Hull" among the direct children, then for "Gun" among that child's.
// An empty path returns this object. Inactive children are found too; with duplicate names the
// first sibling is taken and the others are not tried if the rest of the path fails.
Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty() && current) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& child : current->children)
            if (!child->beingDestroyed && child->name == part) {
                next = child.get();
                break;
            }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(current);
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene->Roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::SetAsLastSibling() {
    auto& list = parent ? parent->children : const_cast<std::vector<std::unique_ptr<Object>>&>(scene->Roots());
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& o) { return o.get() == this; });
    if (it == list.end()) return;
    // With B as this object, A B C D becomes A C D B: the others keep their order and no pointer
    // leaves the list.
    std::rotate(it, it + 1, list.end());
    NoteStructureChange();
}

void Object::SetParent(Object* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    // The walk starts at newParent itself, so parenting an object to itself is refused as well. A
    // null newParent skips the walk and moves the object to the roots.
    for (Object* p = newParent; p; p = p->parent)
        if (p == this) {
            Log::Error("cannot parent '" + name + "' under its own descendant '" + newParent->name + "'");
            return;
        }
    // Read before the link changes, since these values come from the old parent chain. Reading
    // them also clears the stale flag, so the InvalidateWorld below really reaches the
    // descendants.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 oldWorldScale = LossyScale();
    auto& from = parent ? parent->children : const_cast<std::vector<std::unique_ptr<Object>>&>(scene->Roots());
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& o) { return o.get() == this; });
    std::unique_ptr<Object> self;
    if (it != from.end()) {
        self = std::move(*it);
        // The moved-from slot is erased at once; code that walks the children dereferences every
        // entry. Until the push below, self is the sole owner.
        from.erase(it);
    }
    parent = newParent;
    InvalidateWorld();
    NoteStructureChange();
    auto& to = parent ? parent->children : const_cast<std::vector<std::unique_ptr<Object>>&>(scene->Roots());
    if (self) to.push_back(std::move(self));
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 parentScale = parent ? parent->LossyScale() : glm::vec3(1.0f);
        // Solves for the local scale that gives back the old world scale: world 2 under a parent
        // of -4 gives 2 / 4 * -1 = -0.5, and -4 * -0.5 is 2 again. The floor of 1e-6 prevents
        // division by zero; a parent axis of exactly 0 has sign 0 and yields 0.
        localScale = oldWorldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
        InvalidateWorld();
    }
    // The new parent may differ in activity, so the hooks run here, after the transform is
    // settled.
    if (registered) scene->RefreshActive(*this);
}

glm::vec3 Object::LocalEulerAngles() const { return MathUtil::QuatToEuler(localRotation); }
void Object::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = MathUtil::EulerToQuat(degrees);
    InvalidateWorld();
}

void Object::InvalidateWorld() {
    if (worldStale) return;
    worldStale = true;
    inverseStale = true;
    for (const auto& child : children) child->InvalidateWorld();
}

// Each cached value is worked out by the same expression as when nothing was cached, so a cached
// read is the very same number an uncached one would give.
void Object::RefreshWorld() const {
    if (!worldStale) return;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                      glm::scale(glm::mat4(1.0f), localScale);
    if (parent) {
        // The parent must be current before its matrix is used. With an unrotated parent at x = 10
        // and scale 2, a local x of 1 lands at 10 + 2 * 1 = 12.
        parent->RefreshWorld();
        worldMatrix = parent->worldMatrix * local;
        worldPosition = glm::vec3(parent->worldMatrix * glm::vec4(localPosition, 1.0f));
        worldRotation = parent->worldRotation * localRotation;
        worldScale = parent->worldScale * localScale;
    } else {
        worldMatrix = local;
        worldPosition = localPosition;
        worldRotation = localRotation;
        worldScale = localScale;
    }
    worldStale = false;
    inverseStale = true;
}

glm::mat4 Object::LocalToWorld() const {
    RefreshWorld();
    return worldMatrix;
}

glm::vec3 Object::Position() const {
    RefreshWorld();
    return worldPosition;
}

void Object::SetPosition(const glm::vec3& world) {
    // Goes through the parent's full inverse matrix, so its rotation and scale are undone as well.
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    InvalidateWorld();
}

glm::quat Object::Rotation() const {
    RefreshWorld();
    return worldRotation;
}

void Object::SetRotation(const glm::quat& world) {
    // World rotation is parent * local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding errors from building up over repeated sets.
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
    InvalidateWorld();
}

glm::vec3 Object::EulerAngles() const { return MathUtil::QuatToEuler(Rotation()); }
void Object::SetEulerAngles(const glm::vec3& degrees) { SetRotation(MathUtil::EulerToQuat(degrees)); }

glm::vec3 Object::LossyScale() const {
    RefreshWorld();
    return worldScale;
}

glm::vec3 Object::Right() const { return Rotation() * MathUtil::RIGHT; }
glm::vec3 Object::Up() const { return Rotation() * MathUtil::UP; }
glm::vec3 Object::Forward() const { return Rotation() * MathUtil::FORWARD; }

void Object::LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp) {
    glm::vec3 direction = worldPoint - Position();
    // A point this close gives no usable direction, so the current rotation is kept.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(MathUtil::LookRotation(direction, worldUp));
}

glm::vec3 Object::TransformPoint(const glm::vec3& local) const {
    RefreshWorld();
    return glm::vec3(worldMatrix * glm::vec4(local, 1.0f));
}

glm::vec3 Object::InverseTransformPoint(const glm::vec3& world) const {
    RefreshWorld();
    // The inverse is worked out only when asked for and kept until the next move, so placing many
    // children under a still parent inverts its matrix once.
    if (inverseStale) {
        inverseWorld = glm::inverse(worldMatrix);
        inverseStale = false;
    }
    return glm::vec3(inverseWorld * glm::vec4(world, 1.0f));
}

Component* Object::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* raw = component.get();
    // The owner is set before the scene attaches the component, because Attached and Awake may use
    // GetObject. On an unregistered object the component is just stored, and Register attaches it
    // later.
    raw->owner = this;
    components.push_back(std::move(component));
    NoteStructureChange();
    if (registered) scene->AttachComponent(*this, *raw);
    return raw;
}

void Object::SendMessage(const std::string& message) { Dispatch(message, nullptr); }

void Object::Dispatch(const std::string& message, const std::any* arg) {
    bool received = false;
    // Index loop: a receiver may add components to this object.
    for (std::size_t i = 0; i < components.size(); ++i) {
        auto* behaviour = KindCast<Behaviour>(components[i].get(), Component::KIND_BEHAVIOUR);
        // Neither the enabled flag nor the object's activity is tested, so disabled behaviours
        // receive messages too. A receiver that refuses the argument type still counts, which
        // avoids a second error below.
        if (behaviour && !behaviour->IsBeingDestroyed() && behaviour->ReceiveMessage(message, arg)) received = true;
    }
    if (!received) Log::Error("message '" + message + "' has no receiver on '" + name + "'");
}

}  // namespace engine
