#include "engine/data/Services.h"

#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"

namespace engine {
namespace {
std::shared_ptr<ResourceStore>& ResourceSlot() {
    static std::shared_ptr<ResourceStore> slot;
    return slot;
}
std::shared_ptr<PreferenceStore>& PreferenceSlot() {
    static std::shared_ptr<PreferenceStore> slot;
    return slot;
}
}  // namespace

ResourceStore& Services::Resources() {
    auto& slot = ResourceSlot();
    if (!slot) {
        slot = std::make_shared<ResourceStore>();
        Log::Info("resource store at '" + slot->Root().string() + "'");
    }
    return *slot;
}

PreferenceStore& Services::Preferences() {
    auto& slot = PreferenceSlot();
    if (!slot) {
        Log::Warning("no preference store was opened for this run; progress is kept in memory only");
        slot = std::make_shared<PreferenceStore>();
    }
    return *slot;
}

void Services::SetResources(std::shared_ptr<ResourceStore> store) { ResourceSlot() = std::move(store); }
void Services::SetPreferences(std::shared_ptr<PreferenceStore> store) { PreferenceSlot() = std::move(store); }

void Services::Reset() {
    ResourceSlot().reset();
    PreferenceSlot().reset();
}

}  // namespace engine
