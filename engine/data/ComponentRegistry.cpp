#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Edit distance, small strings only (type names).
std::size_t Distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const Component& ComponentRegistryEntry::Sample() const {
    std::call_once(sampleOnce, [this] { sample = factory(); });
    return *sample;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Register(std::string name, ComponentRegistryEntry::Factory factory, const FieldTable& fields,
                                 bool isBehaviour) {
    std::unique_lock lock(mutex);
    if (name.empty() || entries.count(name)) {
        lock.unlock();
        Log::Warning("component type '" + name +
                     "' not registered: " + (name.empty() ? "it has no name" : "that name is taken"));
        return false;
    }
    auto entry = std::make_unique<ComponentRegistryEntry>(name, factory, fields, isBehaviour);
    entries.emplace(std::move(name), std::move(entry));
    return true;
}

const ComponentRegistryEntry* ComponentRegistry::Find(std::string_view name) const {
    std::shared_lock lock(mutex);
    auto found = entries.find(name);
    return found == entries.end() ? nullptr : found->second.get();
}

std::vector<const ComponentRegistryEntry*> ComponentRegistry::Entries() const {
    std::shared_lock lock(mutex);
    std::vector<const ComponentRegistryEntry*> list;
    for (const auto& [name, entry] : entries) list.push_back(entry.get());
    return list;
}

std::string ComponentRegistry::Suggest(std::string_view unknown) const {
    std::shared_lock lock(mutex);
    std::string best;
    std::size_t bestDistance = std::max<std::size_t>(2, unknown.size() / 3) + 1;
    for (const auto& [name, entry] : entries) {
        std::size_t d = Distance(unknown, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

}  // namespace engine
