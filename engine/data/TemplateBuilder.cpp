/*
 * Turns a template into live objects in two walks over the same tree. The first creates objects
 * and components and records each object in a flat array; the second writes fields through that
 * array, so a reference can point at an object made later in the walk. Both carry a base, the slot
 * where the current template's objects start.
 */
#include "engine/data/TemplateBuilder.h"

#include "engine/data/TemplatePath.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Scene.h"

namespace engine {

// What fields written in one template see: that template's objects start at `base`.
class TemplateBuilder::Level final : public FieldApplyContext {
public:
    Level(const std::vector<Object*>& all, int first, ResourceStore* assets)
        : objects(all), base(first), store(assets) {}

    // `index` counts within one template: with base 3, its object 2 is slot 5 of the whole
    // instance.
    Object* ObjectAt(int index) const override { return objects[static_cast<std::size_t>(base + index)]; }
    Component* ComponentAt(int index, int component) const override {
        return ObjectAt(index)->Components()[static_cast<std::size_t>(component)].get();
    }
    ResourceStore* Store() const override { return store; }

private:
    const std::vector<Object*>& objects;
    int base;
    ResourceStore* store;
};

Object* TemplateBuilder::Build(const Template& source, Object* parent) {
    objects.assign(static_cast<std::size_t>(source.ObjectCount()), nullptr);
    Object* root = BuildNode(source.Root(), 0, parent);
    ApplyNode(source.Root(), 0, source.Store());
    return root;
}

Object* TemplateBuilder::BuildNode(const TemplateObject& node, int base, Object* parent) {
    // The embedded root stands in for this node, so the node makes no object of its own. Its
    // settings are applied after the embedded template's and win over them.
    if (node.embedded) {
        Object* root = BuildNode(node.embedded->Root(), base + node.index, parent);
        ApplySettings(node.settings, *root);
        return root;
    }
    Object* object = scene.CreateDetached(TemplatePath::NameOf(node), parent);
    objects[static_cast<std::size_t>(base + node.index)] = object;
    ApplySettings(node.settings, *object);
    for (const TemplateComponent& component : node.components) {
        Component* made = object->AddComponent(component.type->Create());
        if (component.enabled)
            if (auto* behaviour = KindCast<Behaviour>(made, Component::KIND_BEHAVIOUR))
                behaviour->SetEnabled(*component.enabled);
    }
    for (const TemplateObject& child : node.children) BuildNode(child, base, object);
    return object;
}

void TemplateBuilder::ApplyNode(const TemplateObject& node, int base, ResourceStore* store) {
    if (node.embedded) {
        int first = base + node.index;
        // The embedded template's fields use its own base and store, and go first so that
        // overrides written outside it win.
        ApplyNode(node.embedded->Root(), first, node.embedded->Store());
        for (const TemplateOverride& change : node.overrides) {
            // The target is counted within the embedded template, but references in the override's
            // fields are counted within the embedding one: hence `first` here and `base` below.
            Object& target = *objects[static_cast<std::size_t>(first + change.object)];
            if (change.component < 0)
                ApplySettings(change.settings, target);
            else
                ApplyFields(change.fields, *target.Components()[static_cast<std::size_t>(change.component)], base,
                            store);
        }
        return;
    }
    Object& object = *objects[static_cast<std::size_t>(base + node.index)];
    // Pairing by position relies on BuildNode adding the components in the node's order.
    for (std::size_t k = 0; k < node.components.size(); ++k)
        ApplyFields(node.components[k].fields, *object.Components()[k], base, store);
    for (const TemplateObject& child : node.children) ApplyNode(child, base, store);
}

void TemplateBuilder::ApplyFields(const std::vector<TemplateFieldValue>& fields, Component& target, int base,
                                  ResourceStore* store) const {
    if (fields.empty()) return;
    Level level(objects, base, store);
    for (const TemplateFieldValue& value : fields) value.field->Apply(target, *value.value, level);
}

void TemplateBuilder::ApplySettings(const TemplateSettings& settings, Object& object) {
    // A setting left unset keeps the object's current value, so an override can change just one.
    if (settings.name) object.name = *settings.name;
    if (settings.tag) object.tag = *settings.tag;
    if (settings.hideInHierarchy) object.hideInHierarchy = *settings.hideInHierarchy;
    if (settings.active) object.SetActive(*settings.active);
    if (settings.position) object.SetLocalPosition(*settings.position);
    if (settings.rotation) object.SetLocalRotation(*settings.rotation);
    if (settings.scale) object.SetLocalScale(*settings.scale);
}

}  // namespace engine
