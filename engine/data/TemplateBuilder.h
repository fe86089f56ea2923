#pragma once
#include <vector>

#include "engine/data/Template.h"

namespace engine {

class Object;
class Scene;
class ResourceStore;

// Makes the objects of one instance of a template: every object and component first, detached and
// without hooks, then every field (references pointed at this instance's own objects), then the
// embedding objects' overrides, innermost first. Publishing the result is the caller's step.
class TemplateBuilder {
public:
    explicit TemplateBuilder(Scene& target) : scene(target) {}

    // The root of the new hierarchy, under `parent` with the template's local placement.
    Object* Build(const Template& source, Object* parent);

private:
    class Level;

    Object* BuildNode(const TemplateObject& node, int base, Object* parent);
    void ApplyNode(const TemplateObject& node, int base, ResourceStore* store);
    void ApplyFields(const std::vector<TemplateFieldValue>& fields, Component& target, int base,
                     ResourceStore* store) const;
    static void ApplySettings(const TemplateSettings& settings, Object& object);

    Scene& scene;
    std::vector<Object*> objects;  // this instance's objects, in the template's object order
};

}  // namespace engine
