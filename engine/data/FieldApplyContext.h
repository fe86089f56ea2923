#pragma once

namespace engine {

class Object;
class Component;
class ResourceStore;

// What a field codec setting a value on a new instance talks to: the instance's objects and
// components in the template's order (links hold those indices), and the store for asset fields.
class FieldApplyContext {
public:
    virtual ~FieldApplyContext() = default;
    virtual Object* ObjectAt(int index) const = 0;
    virtual Component* ComponentAt(int index, int component) const = 0;
    // May be null (a template read without a store): asset fields then keep only their path.
    virtual ResourceStore* Store() const = 0;
};

}  // namespace engine
