#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/data/ComponentRegistryEntry.h"
#include "engine/data/Field.h"
#include "engine/data/FieldValue.h"

namespace engine {

class Template;

// The pieces of a loaded template: an inert description of objects, nothing live.

// An object's own settings. Unset ones keep what the object already has: defaults for a plain
// object, the embedded template's values for an embedding object or an override.
struct TemplateSettings {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<bool> hideInHierarchy;
    std::optional<glm::vec3> position;
    std::optional<glm::quat> rotation;
    std::optional<glm::vec3> scale;
};

// One field set to one value.
struct TemplateFieldValue {
    const Field* field = nullptr;  // in the component type's table
    std::unique_ptr<FieldValue> value;
};

struct TemplateComponent {
    const ComponentRegistryEntry* type = nullptr;
    std::optional<bool> enabled;  // behaviours only
    std::vector<TemplateFieldValue> fields;
};

// A change an embedding object makes inside the template it embeds.
struct TemplateOverride {
    int object = 0;      // offset of the target from the embedding object, in the embedded template's order
    int component = -1;  // -1: the object's settings; else the index of the component on it
    TemplateSettings settings;
    std::vector<TemplateFieldValue> fields;  // values written in the embedding file: links resolve there
};

struct TemplateObject {
    // Position in the template's object order (depth first, parents before children, every object
    // of an embedded template counted): references and instances index objects by it.
    int index = 0;
    TemplateSettings settings;
    std::vector<TemplateComponent> components;
    std::vector<TemplateObject> children;
    // When set this object is the embedded template's root, with `settings` and `overrides` on top;
    // it has no components or children of its own.
    std::shared_ptr<const Template> embedded;
    std::vector<TemplateOverride> overrides;
};

}  // namespace engine
