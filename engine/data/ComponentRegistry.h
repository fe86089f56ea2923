#pragma once
#include <map>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/data/ComponentRegistryEntry.h"
#include "engine/data/FieldTable.h"
#include "engine/scene/Behaviour.h"

namespace engine {

// Component type names → factory and field table: what templates can name in "type".
// Each engine has its own; it also finds every type registered while no engine ran (the process's
// registry), so start-up registrations serve every engine while one engine's own stay its own.
// Reads are safe from any thread (templates are parsed on worker threads), registration belongs to
// start-up.
class ComponentRegistry {
public:
    // `fallback` is searched after this registry's own types and must outlive it.
    explicit ComponentRegistry(const ComponentRegistry* fallback = nullptr) : fallback(fallback) {}

    // The running engine's registry, or the process's while none runs: the one templates use unless
    // told otherwise.
    static ComponentRegistry& Global();
    static ComponentRegistry& Process();

    // Registers T under T::TYPE_NAME (from SALVO_COMPONENT) with T::Fields() when T declares
    // SALVO_FIELDS, else with no fields. False, with a warning, for a name already taken.
    template <class T>
    bool Register();
    bool Register(std::string name, ComponentRegistryEntry::Factory factory, const FieldTable& fields,
                  bool isBehaviour);
    // Registers each of the types not known yet, so a module's start-up can run twice unheard.
    template <class... T>
    void RegisterAll();

    const ComponentRegistryEntry* Find(std::string_view name) const;
    // Every entry, by name.
    std::vector<const ComponentRegistryEntry*> Entries() const;
    // The registered name closest to a misspelt one ("Canon" → "Cannon"), or empty when none is close.
    std::string Suggest(std::string_view unknown) const;

private:
    const ComponentRegistry* fallback = nullptr;
    mutable std::shared_mutex mutex;
    std::map<std::string, std::unique_ptr<ComponentRegistryEntry>, std::less<>> entries;
};

template <class T>
bool ComponentRegistry::Register() {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_default_constructible_v<T>, "templates make components with their default constructor");
    const FieldTable* fields = &FieldTable::Empty();
    if constexpr (requires { T::Fields(); }) fields = &T::Fields();
    ComponentRegistryEntry::Factory factory = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    return Register(T::TYPE_NAME, factory, *fields, std::is_base_of_v<Behaviour, T>);
}

template <class... T>
void ComponentRegistry::RegisterAll() {
    ((Find(T::TYPE_NAME) ? false : Register<T>()), ...);
}

}  // namespace engine
