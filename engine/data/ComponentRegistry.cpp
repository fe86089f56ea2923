/*
 * Keeps component types by name in two layers: an engine's own registry and, behind it, the
 * process's. Global picks the layer for the current context and creates the engine's registry on
 * first use. Lookups try the own map and then the fallback, while Register refuses a name present
 * in either, so an engine cannot shadow a process type. Entries are not removed, so the pointers
 * handed out last as long as their registry.
 */
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <mutex>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Edit distance, small strings only (type names).
std::size_t Distance(std::string_view a, std::string_view b) {
    // One row of the edit-distance table is enough: row[j] is the distance from the first i
    // characters of a to the first j of b, and diagonal saves the previous row's j-1 value before
    // it is overwritten.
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
    // If the factory throws, the flag stays unset and the next call tries again.
    std::call_once(sampleOnce, [this] { sample = factory(); });
    return *sample;
}

ComponentRegistry& ComponentRegistry::Process() {
    return EngineContext::Process().Get<ComponentRegistry>(EngineContext::Inherit::INHERIT_NONE);
}

ComponentRegistry& ComponentRegistry::Global() {
    EngineContext& context = EngineContext::Current();
    // The process registry has no fallback; without this test it could be given a second registry
    // that falls back to the first.
    if (&context == &EngineContext::Process()) return Process();
    if (ComponentRegistry* own = context.Find<ComponentRegistry>()) return *own;
    auto made = std::make_shared<ComponentRegistry>(&Process());
    context.Set(made, EngineContext::Inherit::INHERIT_NONE);
    return *made;
}

bool ComponentRegistry::Register(std::string name, ComponentRegistryEntry::Factory factory, const FieldTable& fields,
                                 bool isBehaviour) {
    const bool inFallback = !name.empty() && fallback && fallback->Find(name);
    std::unique_lock lock(mutex);
    if (name.empty() || inFallback || entries.count(name)) {
        // Released before logging, so the log call does not run under the registry's lock.
        lock.unlock();
        Log::Warning("component type '" + name +
                     "' not registered: " + (name.empty() ? "it has no name" : "that name is taken"));
        return false;
    }
    // The entry takes a copy of the name, because the next line moves the original into the map
    // key.
    auto entry = std::make_unique<ComponentRegistryEntry>(name, factory, fields, isBehaviour);
    entries.emplace(std::move(name), std::move(entry));
    return true;
}

const ComponentRegistryEntry* ComponentRegistry::Find(std::string_view name) const {
    {
        std::shared_lock lock(mutex);
        auto found = entries.find(name);
        if (found != entries.end()) return found->second.get();
    }
    return fallback ? fallback->Find(name) : nullptr;
}

std::vector<const ComponentRegistryEntry*> ComponentRegistry::Entries() const {
    std::vector<const ComponentRegistryEntry*> list =
        fallback ? fallback->Entries() : std::vector<const ComponentRegistryEntry*>{};
    {
        std::shared_lock lock(mutex);
        for (const auto& [name, entry] : entries) list.push_back(entry.get());
    }
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->Name() < b->Name(); });
    return list;
}

std::string ComponentRegistry::Suggest(std::string_view unknown) const {
    std::string best;
    // The limit grows with the word: "Canon" has 5 letters, 5 / 3 is 1, the minimum 2 applies, and
    // distances up to 2 are accepted. On a tie the first name in sorted order wins.
    std::size_t bestDistance = std::max<std::size_t>(2, unknown.size() / 3) + 1;
    for (const ComponentRegistryEntry* entry : Entries()) {
        std::size_t d = Distance(unknown, entry->Name());
        if (d < bestDistance) {
            bestDistance = d;
            best = entry->Name();
        }
    }
    return best;
}

}  // namespace engine
