/*
 * Keeps the data services in the current EngineContext, looked up by type on each call, and makes
 * a default on a read that finds none. That default is put into the context too, so it is
 * installed the same way as a store set from outside. Every install uses the same shared inherit
 * mode.
 */
#include "engine/data/Services.h"

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/data/PreferenceStore.h"
#include "engine/data/ResourceStore.h"

namespace engine {
namespace {
constexpr auto SHARED = EngineContext::Inherit::INHERIT_SHARED;
}

ResourceStore& Services::Resources() {
    EngineContext& context = EngineContext::Current();
    if (ResourceStore* store = context.Find<ResourceStore>()) return *store;
    auto made = std::make_shared<ResourceStore>();
    Log::Info("resource store at '" + made->Root().string() + "'");
    context.Set(made, SHARED);
    return *made;
}

PreferenceStore& Services::Preferences() {
    EngineContext& context = EngineContext::Current();
    if (PreferenceStore* store = context.Find<PreferenceStore>()) return *store;
    Log::Warning("no preference store was opened for this run; progress is kept in memory only");
    auto made = std::make_shared<PreferenceStore>();
    context.Set(made, SHARED);
    return *made;
}

// Looks without creating, unlike Preferences(). Once Preferences() has installed its in-memory
// default, this returns true as well.
bool Services::HasPreferences() { return EngineContext::Current().Find<PreferenceStore>() != nullptr; }

void Services::SetResources(std::shared_ptr<ResourceStore> store) {
    EngineContext::Current().Set(std::move(store), SHARED);
}
void Services::SetPreferences(std::shared_ptr<PreferenceStore> store) {
    EngineContext::Current().Set(std::move(store), SHARED);
}

void Services::Reset() {
    SetResources(nullptr);
    SetPreferences(nullptr);
}

}  // namespace engine
