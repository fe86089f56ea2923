#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "engine/data/FieldTable.h"

namespace engine {

// One registered component type: its template name, how to make one, its field table.
class ComponentRegistryEntry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    ComponentRegistryEntry(std::string name, Factory factory, const FieldTable& fields, bool behaviour)
        : name(std::move(name)), factory(factory), fields(&fields), behaviour(behaviour) {}
    ComponentRegistryEntry(const ComponentRegistryEntry&) = delete;
    ComponentRegistryEntry& operator=(const ComponentRegistryEntry&) = delete;

    const std::string& Name() const { return name; }
    const FieldTable& Fields() const { return *fields; }
    // Behaviours can be disabled in a template ("enabled": false); plain components cannot.
    bool IsBehaviour() const { return behaviour; }
    std::unique_ptr<Component> Create() const { return factory(); }

    // A default-made instance, made once on first use (from any thread: templates are read on
    // worker threads). Reference fields check types against it; the field table shows its defaults.
    // So a component's constructor must not touch the scene or any other frame-thread state.
    const Component& Sample() const;

private:
    std::string name;
    Factory factory;
    const FieldTable* fields;
    bool behaviour;
    mutable std::once_flag sampleOnce;
    mutable std::unique_ptr<Component> sample;
};

}  // namespace engine
